#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// Writes a component's current fields into JSON through its describe(), in the form JsonFieldReader
// reads back; cloning a live object is this writer followed by that reader.
class JsonFieldWriter final : public FieldVisitor {
public:
    // Decides how a reference to a live object or component is written down.
    class Links {
    public:
        virtual ~Links() = default;
        virtual nlohmann::json object(const SceneObject& target) = 0;   // a live object
        virtual nlohmann::json component(const Component& target) = 0;  // a live component
    };

    // A writer whose references go through `links`.
    explicit JsonFieldWriter(Links& links) : links_(links) {}

    // Adds every field `component` declares to `out`, a JSON object.
    void write(Component& component, nlohmann::json& out);

    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, glm::vec2& value) override;
    void field(std::string_view name, glm::vec3& value) override;
    void field(std::string_view name, glm::vec4& value) override;
    void field(std::string_view name, ObjectRef& value) override;
    void field(std::string_view name, TemplateRef& value) override;
    void componentRef(std::string_view name, ComponentRefBase& value, std::string_view typeName,
                      Component* (*pick)(SceneObject&)) override;
    void enumeration(std::string_view name, int& value, std::span<const std::string_view> names) override;
    void list(std::string_view name, ListAccess& access) override;
    void record(std::string_view name, RecordAccess& access) override;
    using FieldVisitor::field;

private:
    JsonFieldWriter(Links& links, nlohmann::json* out) : links_(links), out_(out) {}
    void put(std::string_view name, nlohmann::json value);  // into the object, or as the element itself

    Links& links_;
    nlohmann::json* out_ = nullptr;
};

}  // namespace engine
