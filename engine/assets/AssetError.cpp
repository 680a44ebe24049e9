#include "engine/assets/AssetError.h"

#include <utility>

namespace engine {

namespace {

std::string placeOf(const AssetError::Where& w) {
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
    return out;
}

std::string compose(const AssetError::Where& w, const std::string& detail) {
    const std::string place = placeOf(w);
    return place.empty() ? detail : place + ": " + detail;
}

}  // namespace

AssetError::AssetError(Where where, std::string detail)
    : std::runtime_error(compose(where, detail)), where_(std::move(where)), detail_(std::move(detail)) {}

AssetError::AssetError(Where where, std::string detail, std::string referrer, const std::string& what)
    : std::runtime_error(compose(where, detail) + " (" + what + " named by " + referrer + ")"),
      where_(std::move(where)),
      detail_(std::move(detail)),
      referrer_(std::move(referrer)) {}

AssetError AssetError::referredFrom(const Where& referrer, const std::string& what) const {
    // The first referrer is the one that matters: it is the file a person has to open to fix the name.
    if (!referrer_.empty()) return *this;
    return AssetError(where_, detail_, placeOf(referrer), what);
}

}  // namespace engine
