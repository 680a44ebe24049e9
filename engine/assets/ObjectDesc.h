#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AssetFile;

// One object of a scene or template file as parsed, checked and ready to build any number of times.
struct ObjectDesc {
    // Object settings a file may give; an instance or an override sets only the ones it names.
    struct Settings {
        std::optional<std::string> tag;
        std::optional<bool> active;
        std::optional<glm::vec3> position;  // local
        std::optional<glm::quat> rotation;  // local
        std::optional<glm::vec3> scale;     // local
    };
    // A component with the field values the file gives it.
    struct ComponentDesc {
        std::string type;             // registered type name
        std::optional<bool> enabled;  // its own switch; absent keeps the component's default
        nlohmann::json fields;        // a JSON object: field name -> value, read by JsonFieldReader
    };
    // A change an instance makes to an object or component inside its template copy.
    struct OverrideDesc {
        std::string object;           // path inside the instance; empty for its root
        std::string component;        // type name; empty when only the object's settings change
        int index = 0;                // which component of that type, counting from 0
        std::optional<bool> enabled;  // the component's switch
        nlohmann::json fields;        // a JSON object, read on top of the template's values
        Settings settings;            // the object's settings
        std::string key;              // "overrides[2]", for messages
    };

    std::string name;  // empty only for an instance that keeps its template root's name
    Settings settings;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;

    const AssetFile* instanceOf = nullptr;  // set for a template instance; it then has no components or children
    std::vector<OverrideDesc> overrides;

    // The name the built object gets.
    const std::string& builtName() const;
};

}  // namespace engine
