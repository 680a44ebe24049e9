/*
 * Turns the fields that describe() visits into JSON, each value ending up in put. out_ points at
 * the object or element being filled; a list or record is first built in a local value by a child
 * writer with its own out_, then put into the parent. References go through links_, which decides
 * how they are written.
 */
#include "engine/assets/JsonFieldWriter.h"

#include <utility>

#include "engine/scene/Component.h"

namespace engine {

using nlohmann::json;

void JsonFieldWriter::write(Component& component, json& out) {
    out_ = &out;
    component.describe(*this);
    out_ = nullptr;
}

void JsonFieldWriter::put(std::string_view name, json value) {
    // Without a target, as before write() or after it returns, the value is dropped.
    if (!out_) return;
    // An empty name means a list element, whose value replaces *out_ as a whole instead of
    // becoming a member.
    if (name.empty()) {
        *out_ = std::move(value);
    } else {
        (*out_)[std::string(name)] = std::move(value);
    }
}

void JsonFieldWriter::field(std::string_view name, bool& value) { put(name, value); }
void JsonFieldWriter::field(std::string_view name, int& value) { put(name, value); }
void JsonFieldWriter::field(std::string_view name, float& value) { put(name, value); }
void JsonFieldWriter::field(std::string_view name, std::string& value) { put(name, value); }
void JsonFieldWriter::field(std::string_view name, glm::vec2& value) { put(name, json::array({value.x, value.y})); }

void JsonFieldWriter::field(std::string_view name, glm::vec3& value) {
    put(name, json::array({value.x, value.y, value.z}));
}

void JsonFieldWriter::field(std::string_view name, glm::vec4& value) {
    put(name, json::array({value.x, value.y, value.z, value.w}));
}

void JsonFieldWriter::field(std::string_view name, ObjectRef& value) {
    const SceneObject* target = value.get();
    // JsonFieldReader turns this null back into an empty reference.
    put(name, target ? links_.object(*target) : json(nullptr));
}

void JsonFieldWriter::field(std::string_view name, TemplateRef& value) {
    put(name, value.empty() ? json(nullptr) : json(value.path));
}

void JsonFieldWriter::componentRef(std::string_view name, ComponentRefBase& value, std::string_view,
                                   Component* (*)(SceneObject&)) {
    const Component* target = value.getBase();
    put(name, target ? links_.component(*target) : json(nullptr));
}

void JsonFieldWriter::enumeration(std::string_view name, int& value, std::span<const std::string_view> names) {
    // Names survive reordering of the enumeration better than numbers do.
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) {
        put(name, std::string(names[static_cast<std::size_t>(value)]));
    } else {
        // A value outside the names, or any value when there are none, goes out as a plain number.
        put(name, value);
    }
}

void JsonFieldWriter::list(std::string_view name, ListAccess& access) {
    json items = json::array();
    for (std::size_t i = 0; i < access.size(); ++i) {
        // Starts as null and is filled by the visit under an empty name; an element that visits
        // nothing stays null.
        json item;
        JsonFieldWriter element(links_, &item);
        access.visitElement(i, element);
        items.push_back(std::move(item));
    }
    put(name, std::move(items));
}

void JsonFieldWriter::record(std::string_view name, RecordAccess& access) {
    // Starting from an object makes a record without fields come out as {} rather than null, which
    // the reader's is_object check would refuse.
    json fields = json::object();
    JsonFieldWriter inner(links_, &fields);
    access.visitFields(inner);
    put(name, std::move(fields));
}

}  // namespace engine
