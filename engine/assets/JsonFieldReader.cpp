/*
 * Fills a component from JSON by letting describe() visit its fields. The overloads share one
 * pattern: lookup finds the value and marks its key as seen, an absent key returns with the field
 * untouched, and a wrong type or range ends in fail, which throws. Lists and records recurse
 * through child readers that share links_ and carry a longer path_. Only after a visit does
 * checkAllKeysRead compare the seen keys with the object's own, so it has to come last.
 */
#include "engine/assets/JsonFieldReader.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/assets/JsonValues.h"
#include "engine/scene/Component.h"

namespace engine {

using jsonvalues::shortText;
using nlohmann::json;

JsonFieldReader::JsonFieldReader(const json& fields, Links& links, AssetError::Where where)
    : fields_(&fields), links_(links), where_(std::move(where)) {}

// Leaves fields_ null, so lookup answers only the empty name and checkAllKeysRead has nothing to
// check.
JsonFieldReader::JsonFieldReader(const json* value, Links& links, const AssetError::Where& where, std::string path)
    : element_(value), links_(links), where_(where), path_(std::move(path)) {}

// Fields are set one at a time as they are visited, so an error thrown midway leaves the earlier
// ones already changed.
void JsonFieldReader::read(Component& component) {
    component.describe(*this);
    checkAllKeysRead();
}

const json* JsonFieldReader::lookup(std::string_view name) {
    // In a reader over an object element_ is null, so an unnamed field there counts as absent.
    if (name.empty()) return element_;
    if (!fields_) return nullptr;
    auto it = fields_->find(name);
    if (it == fields_->end()) return nullptr;
    // Each key is stored once, even if describe() visits it twice, because checkAllKeysRead
    // compares counts. The stored view is of the JSON object's own key rather than the caller's
    // name, so the JSON has to outlive this reader.
    if (std::find(seen_.begin(), seen_.end(), name) == seen_.end()) seen_.push_back(it.key());
    return &*it;
}

std::string JsonFieldReader::pathOf(std::string_view name) const {
    // An unnamed field is the element itself, so its error shows just the element's path, such as
    // "zones[2]".
    if (name.empty()) return path_;
    if (path_.empty()) return std::string(name);
    return path_ + "." + std::string(name);
}

void JsonFieldReader::fail(std::string_view name, std::string detail) const {
    AssetError::Where w = where_;
    w.field = pathOf(name);
    throw AssetError(std::move(w), std::move(detail));
}

void JsonFieldReader::checkAllKeysRead() const {
    // seen_ holds only distinct keys of this object, so equal counts mean that each key was
    // visited and the search below can be skipped.
    if (!fields_ || seen_.size() == fields_->size()) return;
    for (auto it = fields_->begin(); it != fields_->end(); ++it) {
        if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end()) {
            fail(it.key(), "unknown field '" + it.key() + "' (not among the fields the component declares)");
        }
    }
}

void JsonFieldReader::field(std::string_view name, bool& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_boolean()) fail(name, "expected true or false, got " + shortText(*v));
    value = v->get<bool>();
}

void JsonFieldReader::field(std::string_view name, int& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_number_integer()) fail(name, "expected a whole number, got " + shortText(*v));
    // Each value is compared in the type it is stored as. 3000000000 is held as unsigned and fails
    // against INT_MAX here, where get<int>() would convert it without complaint.
    const bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                              : v->get<std::int64_t>() >= INT_MIN && v->get<std::int64_t>() <= INT_MAX;
    if (!fits) fail(name, "whole number out of range: " + shortText(*v));
    value = v->get<int>();
}

void JsonFieldReader::field(std::string_view name, float& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_number()) fail(name, "expected a number, got " + shortText(*v));
    std::string error;
    if (!jsonvalues::toFloat(*v, value, error)) fail(name, error);
}

void JsonFieldReader::field(std::string_view name, std::string& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_string()) fail(name, "expected a string, got " + shortText(*v));
    value = v->get<std::string>();
}

void JsonFieldReader::field(std::string_view name, glm::vec2& value) {
    const json* v = lookup(name);
    if (!v) return;
    std::string error;
    // Passing &value.x treats the vector's components as consecutive floats, filled in the order
    // of the array.
    if (!jsonvalues::readFloats(*v, &value.x, 2, error)) fail(name, error);
}

void JsonFieldReader::field(std::string_view name, glm::vec3& value) {
    const json* v = lookup(name);
    if (!v) return;
    std::string error;
    if (!jsonvalues::readFloats(*v, &value.x, 3, error)) fail(name, error);
}

void JsonFieldReader::field(std::string_view name, glm::vec4& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (v->is_string()) {
        const auto colour = jsonvalues::parseColour(v->get<std::string>());
        if (!colour) fail(name, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + shortText(*v));
        value = *colour;
        return;
    }
    std::string error;
    if (!jsonvalues::readFloats(*v, &value.x, 4, error)) fail(name, error + " (or a colour \"#rrggbb\")");
}

void JsonFieldReader::field(std::string_view name, ObjectRef& value) {
    const json* v = lookup(name);
    if (!v) return;
    if (v->is_null()) {
        value = ObjectRef();
        return;
    }
    // The field is assigned only once the link has resolved, so a failed lookup leaves the old
    // reference in place.
    SceneObject* target = nullptr;
    std::string error;
    if (!links_.object(*v, target, error)) fail(name, error);
    value = ObjectRef(target);
}

void JsonFieldReader::field(std::string_view name, TemplateRef& value) {
    const json* v = lookup(name);
    if (!v) return;
    // Both null and an empty string clear the reference. The is_string test must come first, since
    // get_ref throws on a value of another type.
    if (v->is_null() || (v->is_string() && v->get_ref<const std::string&>().empty())) {
        value = TemplateRef();
        return;
    }
    if (!v->is_string()) fail(name, "expected a template path or null, got " + shortText(*v));
    // The site carries this field's path, so a template that cannot be loaded is reported at the
    // field that names it.
    AssetError::Where site = where_;
    site.field = pathOf(name);
    value = links_.templateAt(v->get<std::string>(), site);
}

void JsonFieldReader::componentRef(std::string_view name, ComponentRefBase& value, std::string_view typeName,
                                   Component* (*pick)(SceneObject&)) {
    const json* v = lookup(name);
    if (!v) return;
    if (v->is_null()) {
        value.reset();
        return;
    }
    Component* target = nullptr;
    std::string error;
    if (!links_.component(*v, typeName, pick, target, error)) fail(name, error);
    // The link may succeed without giving a component; the reference is then cleared.
    if (target) {
        value.assign(target);
    } else {
        value.reset();
    }
}

// Takes either a name or its index: with the names "Idle" and "Run", both "Run" and 1 store 1.
// With no names at all, any whole number that fits an int is accepted.
void JsonFieldReader::enumeration(std::string_view name, int& value, std::span<const std::string_view> names) {
    const json* v = lookup(name);
    if (!v) return;
    auto known = [&] {
        std::string list;
        for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return list;
    };
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                value = static_cast<int>(i);
                return;
            }
        }
        if (names.empty()) fail(name, "expected a whole number (this enumeration has no names), got " + shortText(*v));
        fail(name, "unknown enum name \"" + text + "\" (one of: " + known() + ")");
    }
    if (!v->is_number_integer()) fail(name, "expected an enum name or a whole number, got " + shortText(*v));
    // A huge unsigned number would wrap round to a small negative one on the way to int64.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
        fail(name, "whole number out of range: " + shortText(*v));
    }
    const std::int64_t raw = v->get<std::int64_t>();
    // names is not empty inside this branch, so names.size() - 1 cannot wrap. With three names,
    // the value 3 fails with the range 0..2.
    if (!names.empty() && (raw < 0 || raw >= static_cast<std::int64_t>(names.size()))) {
        fail(name, "enum value " + shortText(*v) + " out of range (0.." + std::to_string(names.size() - 1) + ": " +
                       known() + ")");
    }
    // Still needed when there are no names: the check above looks only at unsigned values, and one
    // such as -3000000000 is stored as signed.
    if (raw < INT_MIN || raw > INT_MAX) fail(name, "whole number out of range: " + shortText(*v));
    value = static_cast<int>(raw);
}

void JsonFieldReader::list(std::string_view name, ListAccess& access) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_array()) fail(name, "expected an array, got " + shortText(*v));
    const std::string base = pathOf(name);
    // The list must have its final length before the visits, which address elements by index up to
    // size - 1.
    access.resize(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        // The element is visited under an empty name, which lookup answers with this value. If it
        // is a record, its fields extend the path to the form "zones[2].size".
        JsonFieldReader element(&(*v)[i], links_, where_, base + "[" + std::to_string(i) + "]");
        access.visitElement(i, element);
    }
}

void JsonFieldReader::record(std::string_view name, RecordAccess& access) {
    const json* v = lookup(name);
    if (!v) return;
    if (!v->is_object()) fail(name, "expected an object of fields, got " + shortText(*v));
    JsonFieldReader inner(*v, links_, where_);
    // The constructor leaves path_ empty, so it is set before the visit to make errors show the
    // full path.
    inner.path_ = pathOf(name);
    access.visitFields(inner);
    // The outer reader marks only the record's name as seen, so the record's own keys have to be
    // checked here.
    inner.checkAllKeysRead();
}

}  // namespace engine
