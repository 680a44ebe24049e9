/*
 * Turns parsed JSON into ObjectDesc trees and throws an AssetError, placed by file, object path,
 * component and field, at the first fault. parseScene and parseTemplate check the outer shape and
 * pass objects to parseObject, which recurses through children and hands the rest to
 * parseSettings, parseComponent and parseOverride. A template instance calls the templates_
 * callback in the middle of parseObject, so parsing one file can start the parsing of another.
 * Places travel down as Where values that are copied and refined on the way, so a nested step
 * cannot disturb its caller's place.
 */
#include "engine/assets/AssetFileParser.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/assets/JsonText.h"
#include "engine/assets/JsonValues.h"

namespace engine {

using jsonvalues::shortText;
using nlohmann::json;

namespace {

using Keys = std::span<const std::string_view>;
constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                            "rotation", "scale", "components", "children"};
// An instance takes neither "components" nor "children", and a plain object takes neither
// "template" nor "overrides". parseObject relies on this split to decide which blocks can run.
constexpr std::string_view kInstanceKeys[] = {"template", "name",     "tag",   "active",
                                              "position", "rotation", "scale", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"object", "component", "index",    "enabled",  "fields",
                                              "tag",    "active",    "position", "rotation", "scale"};
constexpr std::string_view kSceneKeys[] = {"objects"};
constexpr std::string_view kTemplateKeys[] = {"root"};

// Being noreturn, a failed check ends the parse there, so the code after each check can rely on
// the JSON type it tested.
[[noreturn]] void fail(const AssetError::Where& where, std::string detail) {
    throw AssetError(where, std::move(detail));
}

// Takes `where` by value: the caller's own place stays as it was and can be reused for the next
// key.
AssetError::Where withField(AssetError::Where where, std::string field) {
    where.field = std::move(field);
    return where;
}

// Every key of `node` must be one of `allowed`: a misspelt key would otherwise be silently ignored.
void checkKeys(const json& node, Keys allowed, const AssetError::Where& where, const std::string& keyPrefix,
               const char* hint = nullptr) {
    std::string key;
    std::string detail;
    if (jsonvalues::knownKeys(node, allowed, key, detail)) return;
    if (hint) detail += "; " + std::string(hint);
    // The prefix and the offending key form the field, so a key "filds" under the prefix
    // "overrides[2]." is reported as "overrides[2].filds".
    fail(withField(where, keyPrefix + key), detail);
}

// Returns a reference into `node`, so the document must outlive its use. at() throws a json
// exception instead of an AssetError when the key is absent, which is why callers test contains()
// first.
const json& arrayAt(const json& node, const char* key, const AssetError::Where& where, const std::string& prefix) {
    const json& v = node.at(key);
    if (!v.is_array()) fail(withField(where, prefix + key), "expected an array, got " + shortText(v));
    return v;
}

// readFloats writes three floats starting at out.x, which relies on glm::vec3 keeping x, y and z
// side by side. `out` starts uninitialised, but a failed read throws before it can be returned.
glm::vec3 vec3At(const json& v, const AssetError::Where& where) {
    glm::vec3 out;
    std::string error;
    if (!jsonvalues::readFloats(v, &out.x, 3, error)) fail(where, error);
    return out;
}

}  // namespace

// The registry is held by reference and must outlive the parser; the callback is moved in and
// owned.
AssetFileParser::AssetFileParser(const ComponentRegistry& registry, TemplateLoader templates)
    : registry_(registry), templates_(std::move(templates)) {}

json AssetFileParser::parseJson(const std::string& text, const std::string& file) {
    return jsontext::parse(text, file);
}

AssetFile AssetFileParser::parseScene(const json& document, const std::string& file) const {
    const AssetError::Where where{file};
    if (!document.is_object()) fail(where, "expected a scene { \"objects\": [...] }, got " + shortText(document));
    // Checked before the missing-key test, so { "objets": [] } is reported as an unknown key,
    // which points at the typing error, and not as a missing "objects".
    checkKeys(document, kSceneKeys, where, "");
    if (!document.contains("objects")) fail(where, "missing \"objects\"");
    AssetFile out;
    out.path = file;
    const json& objects = arrayAt(document, "objects", where, "");
    // An empty array is accepted and gives a scene without roots.
    out.roots.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        out.roots.push_back(parseObject(objects[i], file, "", "objects[" + std::to_string(i) + "]"));
    }
    return out;
}

AssetFile AssetFileParser::parseTemplate(const json& document, const std::string& file) const {
    const AssetError::Where where{file};
    if (!document.is_object()) fail(where, "expected a template { \"root\": {...} }, got " + shortText(document));
    checkKeys(document, kTemplateKeys, where, "");
    if (!document.contains("root")) fail(where, "missing \"root\"");
    AssetFile out;
    out.path = file;
    out.isTemplate = true;
    // Exactly one root is stored, which keeps AssetFile::root() valid, since it calls front()
    // without a test.
    out.roots.push_back(parseObject(document.at("root"), file, "", "root"));
    return out;
}

// Reads the name and template first, because the object path used in later messages comes from
// builtName(), called once both are set. Until then errors are placed by the parent's path and
// `key`, such as "children[3].name". The key check, settings and nested lists follow with the full
// path.
ObjectDesc AssetFileParser::parseObject(const json& node, const std::string& file, const std::string& parentPath,
                                        const std::string& key) const {
    AssetError::Where where{file, parentPath};
    if (!node.is_object()) fail(withField(where, key), "expected an object, got " + shortText(node));
    const bool instance = node.contains("template");

    ObjectDesc out;
    if (node.contains("name")) {
        const json& n = node.at("name");
        if (!n.is_string()) {
            fail(withField(where, key + ".name"), "expected a name string, got " + shortText(n));
        }
        out.name = n.get<std::string>();
    } else if (!instance) {
        fail(withField(where, key), "missing \"name\"");
    }

    if (instance) {
        const json& t = node.at("template");
        if (!t.is_string()) fail(withField(where, key + ".template"), "expected a template path, got " + shortText(t));
        // The site given to the loader depends on whether the instance has a name. Under "Level",
        // an instance named "Door" is placed at object "Level/Door", field "template"; an unnamed
        // one stays at object "Level", field "children[1].template".
        AssetError::Where site = withField(where, key + ".template");
        if (!out.name.empty()) {
            site.objectPath = parentPath.empty() ? out.name : parentPath + "/" + out.name;
            site.field = "template";
        }
        // Keeps the address of the loader's result, so the AssetFile must stay in place for as
        // long as this description is used. The call may parse further files before it returns.
        out.instanceOf = &templates_(t.get<std::string>(), site);
    }

    // With the parent "Level" and the name "Lamp" the path becomes "Level/Lamp"; a top-level
    // object has no leading slash.
    const std::string& name = out.builtName();
    where.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    if (instance) {
        checkKeys(node, kInstanceKeys, where, "",
                  "a template instance takes \"overrides\" rather than components or children");
    } else {
        checkKeys(node, kObjectKeys, where, "");
    }
    out.settings = parseSettings(node, where);

    // The key check above has already refused "components" and "children" on an instance, and
    // "overrides" on a plain object, so these blocks need no test of `instance`.
    if (node.contains("components")) {
        const json& comps = arrayAt(node, "components", where, "");
        for (std::size_t i = 0; i < comps.size(); ++i) {
            out.components.push_back(parseComponent(comps[i], where, "components[" + std::to_string(i) + "]"));
        }
    }
    if (node.contains("children")) {
        const json& kids = arrayAt(node, "children", where, "");
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // The child gets this object's full path as its parent path, while `key` starts afresh
            // at "children[i]" on each level.
            out.children.push_back(parseObject(kids[i], file, where.objectPath, "children[" + std::to_string(i) + "]"));
        }
    }
    if (node.contains("overrides")) {
        const json& list = arrayAt(node, "overrides", where, "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            out.overrides.push_back(parseOverride(list[i], where, "overrides[" + std::to_string(i) + "]"));
        }
    }
    return out;
}

// Shared by objects and overrides. An object passes an empty field, so a bad position is reported
// as "position"; an override passes "overrides[0]", which gives "overrides[0].position". A key
// that is absent leaves its member as Settings initialises it.
ObjectDesc::Settings AssetFileParser::parseSettings(const json& node, const AssetError::Where& where) const {
    ObjectDesc::Settings s;
    // Object settings sit beside other keys; `prefix` keeps an override's keys apart in messages.
    const std::string prefix = where.field.empty() ? "" : where.field + ".";
    if (node.contains("tag")) {
        const json& v = node.at("tag");
        if (!v.is_string()) fail(withField(where, prefix + "tag"), "expected a string, got " + shortText(v));
        s.tag = v.get<std::string>();
    }
    if (node.contains("active")) {
        const json& v = node.at("active");
        if (!v.is_boolean()) fail(withField(where, prefix + "active"), "expected true or false, got " + shortText(v));
        s.active = v.get<bool>();
    }
    if (node.contains("position")) s.position = vec3At(node.at("position"), withField(where, prefix + "position"));
    if (node.contains("scale")) s.scale = vec3At(node.at("scale"), withField(where, prefix + "scale"));
    if (node.contains("rotation")) {
        glm::quat q;
        std::string error;
        if (!jsonvalues::readRotation(node.at("rotation"), q, error))
            fail(withField(where, prefix + "rotation"), error);
        // Assigned only after a successful read, so a rotation that fails to parse is never
        // stored.
        s.rotation = q;
    }
    return s;
}

ObjectDesc::ComponentDesc AssetFileParser::parseComponent(const json& node, const AssetError::Where& where,
                                                          const std::string& key) const {
    if (!node.is_object()) fail(withField(where, key), "expected a component object, got " + shortText(node));
    const auto type = node.find("type");
    if (type == node.end()) fail(withField(where, key), "missing \"type\"");
    if (!type->is_string()) fail(withField(where, key + ".type"), "expected a type name, got " + shortText(*type));
    ObjectDesc::ComponentDesc out;
    out.type = type->get<std::string>();
    // Reported under "components[i]", as the type is not known to the registry; only later errors
    // carry the type as their component.
    if (!registry_.has(out.type)) fail(withField(where, key), "unknown component type '" + out.type + "'");

    AssetError::Where at = where;
    at.component = out.type;
    // Starts as an empty object, so a component without fields holds {} and not null.
    out.fields = json::object();
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
            if (!it->is_boolean()) fail(withField(at, "enabled"), "expected true or false, got " + shortText(*it));
            out.enabled = it->get<bool>();
            continue;
        }
        // Any key besides "type" and "enabled" is copied as a field without a check here, since
        // this parser does not know which fields a type has.
        out.fields[it.key()] = *it;
    }
    return out;
}

ObjectDesc::OverrideDesc AssetFileParser::parseOverride(const json& node, const AssetError::Where& where,
                                                        const std::string& key) const {
    AssetError::Where at = withField(where, key);
    if (!node.is_object()) fail(at, "expected an override object, got " + shortText(node));
    checkKeys(node, kOverrideKeys, where, key + ".");
    ObjectDesc::OverrideDesc out;
    out.key = key;
    if (node.contains("object")) {
        const json& v = node.at("object");
        if (!v.is_string()) fail(withField(where, key + ".object"), "expected an object path, got " + shortText(v));
        out.object = v.get<std::string>();
        // "." and an omitted "object" both end up as an empty path.
        if (out.object == ".") out.object.clear();
    }
    if (node.contains("component")) {
        const json& v = node.at("component");
        if (!v.is_string()) fail(withField(where, key + ".component"), "expected a type name, got " + shortText(v));
        out.component = v.get<std::string>();
        if (!registry_.has(out.component)) fail(at, "unknown component type '" + out.component + "'");
    }
    // Without a component these three keys have no target, so { "object": "Lamp", "enabled": false
    // } fails at "overrides[0].enabled". The tag, active and transform keys may stand without one.
    for (const char* needsComponent : {"index", "enabled", "fields"}) {
        if (node.contains(needsComponent) && out.component.empty()) {
            fail(withField(where, key + "." + needsComponent),
                 std::string("\"") + needsComponent + "\" needs \"component\" to say which component");
        }
    }
    if (node.contains("index")) {
        const json& v = node.at("index");
        // The type test comes first because get() would throw a json exception on a string and cut
        // 2.5 down to 2. 0 and 1000 pass, -1 and 1001 fail, and the range makes the later
        // conversion to int lossless.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 1000) {
            fail(withField(where, key + ".index"), "expected a whole number from 0, got " + shortText(v));
        }
        out.index = v.get<int>();
    }
    if (node.contains("enabled")) {
        const json& v = node.at("enabled");
        if (!v.is_boolean()) fail(withField(where, key + ".enabled"), "expected true or false, got " + shortText(v));
        out.enabled = v.get<bool>();
    }
    out.fields = json::object();
    if (node.contains("fields")) {
        const json& v = node.at("fields");
        if (!v.is_object())
            fail(withField(where, key + ".fields"), "expected an object of fields, got " + shortText(v));
        out.fields = v;
    }
    // Passes `at`, whose field is the override's key, so that parseSettings prefixes its messages
    // with it.
    out.settings = parseSettings(node, at);
    return out;
}

}  // namespace engine
