#include "engine/assets/AssetError.h"

#include <utility>

namespace engine {

namespace {

// A name or detail of a hostile file can be a megabyte long; a message stays readable without it all.
std::string shortened(const std::string& text, std::size_t longest) {
    return text.size() <= longest ? text : text.substr(0, longest) + "...";
}

constexpr std::size_t kLongestPart = 200;
constexpr std::size_t kLongestDetail = 1000;

std::string placeOf(const AssetError::Where& w) {
    std::string out = shortened(w.file, kLongestPart);
    if (w.line > 0) out += ":" + std::to_string(w.line) + ":" + std::to_string(w.column);
    std::string place;
    auto add = [&place](const std::string& part) {
        if (!place.empty()) place += ", ";
        place += part;
    };
    if (!w.objectPath.empty()) add("object '" + shortened(w.objectPath, kLongestPart) + "'");
    if (!w.component.empty()) add("component " + shortened(w.component, kLongestPart));
    if (!w.field.empty()) add("field '" + shortened(w.field, kLongestPart) + "'");
    if (!place.empty()) out += out.empty() ? place : ": " + place;
    return out;
}

std::string compose(const AssetError::Where& w, const std::string& detail) {
    const std::string place = placeOf(w);
    const std::string said = shortened(detail, kLongestDetail);
    return place.empty() ? said : place + ": " + said;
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
