#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Sets a component's fields from a JSON object of field values, through its describe().
// Keys that are absent leave the field as it is, so overrides can be read on top of a template's
// values; a key that describe() never visits is an error.
class JsonFieldReader final : public FieldVisitor {
public:
    // Turns the references written in a file into live objects and components.
    class Links {
    public:
        virtual ~Links() = default;
        // The object `value` (never null) names; on failure sets `error` and returns false.
        virtual bool object(const nlohmann::json& value, SceneObject*& out, std::string& error) = 0;
        // The component `value` (never null) names; `pick` chooses it on the named object.
        virtual bool component(const nlohmann::json& value, std::string_view typeName, Component* (*pick)(SceneObject&),
                               Component*& out, std::string& error) = 0;
        // The template at `path`, loaded; throws AssetError at `site` when it cannot be.
        virtual TemplateRef templateAt(const std::string& path, const AssetError::Where& site) = 0;
    };

    // A reader of `fields` (a JSON object); errors name `where` plus the field.
    JsonFieldReader(const nlohmann::json& fields, Links& links, AssetError::Where where);

    // Reads every field `component` declares that `fields` has, then checks no key was left unread.
    void read(Component& component);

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
    // A reader of one list element: the unnamed field is `value` itself; `path` names it in errors.
    JsonFieldReader(const nlohmann::json* value, Links& links, const AssetError::Where& where, std::string path);

    const nlohmann::json* lookup(std::string_view name);  // the value for `name`, or null if absent
    std::string pathOf(std::string_view name) const;      // "zones[2].size" style
    [[noreturn]] void fail(std::string_view name, std::string detail) const;
    void checkAllKeysRead() const;

    const nlohmann::json* fields_ = nullptr;   // a JSON object of named fields
    const nlohmann::json* element_ = nullptr;  // or the single unnamed value of a list element
    Links& links_;
    AssetError::Where where_;
    std::string path_;  // where this reader sits inside the component's fields
    std::vector<std::string_view> seen_;
};

}  // namespace engine
