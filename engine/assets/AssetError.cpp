#include "engine/assets/AssetError.h"

#include <utility>

namespace engine {

namespace {

std::string compose(const AssetError::Where& w, const std::string& detail) {
    std::string out = w.file;
    if (w.line > 0) out += ":" + std::to_string(w.line) + ":" + std::to_string(w.column);
    std::string place;
    auto add = [&place](const std::string& part) {
        if (!place.empty()) place += ", ";
        place += part;
    };
    if (!w.objectPath.empty()) add("object '" + w.objectPath + "'");
    if (!w.component.empty()) add("component " + w.component);
    if (!w.field.empty()) add("field '" + w.field + "'");
    if (!place.empty()) out += out.empty() ? place : ": " + place;
    if (!out.empty()) out += ": ";
    return out + detail;
}

}  // namespace

AssetError::AssetError(Where where, std::string detail)
    : std::runtime_error(compose(where, detail)), where_(std::move(where)), detail_(std::move(detail)) {}

}  // namespace engine
