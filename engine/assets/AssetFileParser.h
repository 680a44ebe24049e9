#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetFile.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

// Turns the JSON of a scene or template file into checked object descriptions: keys, names,
// transforms, component types and instance overrides. Field values are checked when they are read
// into real components, because only a component's describe() knows its fields.
class AssetFileParser {
public:
    // Loads (or finds cached) the template a file instances; throws AssetError at `site`.
    using TemplateLoader = std::function<const AssetFile&(const std::string& path, const AssetError::Where& site)>;

    AssetFileParser(const ComponentRegistry& registry, TemplateLoader templates);

    // JSON text with comments; a syntax error, nesting past jsontext::kMaxDepth or a number beyond a
    // double becomes an AssetError with line and column.
    static nlohmann::json parseJson(const std::string& text, const std::string& file);
    // { "objects": [ ... ] }
    AssetFile parseScene(const nlohmann::json& document, const std::string& file) const;
    // { "root": { ... } }
    AssetFile parseTemplate(const nlohmann::json& document, const std::string& file) const;
    // One object or template instance; `parentPath` and `key` ("children[3]") place it in messages.
    ObjectDesc parseObject(const nlohmann::json& node, const std::string& file, const std::string& parentPath,
                           const std::string& key) const;

private:
    ObjectDesc::Settings parseSettings(const nlohmann::json& node, const AssetError::Where& where) const;
    ObjectDesc::ComponentDesc parseComponent(const nlohmann::json& node, const AssetError::Where& where,
                                             const std::string& key) const;
    ObjectDesc::OverrideDesc parseOverride(const nlohmann::json& node, const AssetError::Where& where,
                                           const std::string& key) const;

    const ComponentRegistry& registry_;
    TemplateLoader templates_;
};

}  // namespace engine
