/*
 * Pictures sit in a list that only grows, with a map from name to number, so a number once given
 * stays valid.
 */
#include "engine/render/ImageStore.h"

namespace engine {

TextureId ImageStore::put(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        StoredImage& img = images_[it->second - 1];
        img.width = width;
        img.height = height;
        img.rgba = std::move(rgba);
        ++img.version;
        return it->second;
    }
    StoredImage img;
    img.name = name;
    img.width = width;
    img.height = height;
    img.rgba = std::move(rgba);
    images_.push_back(std::move(img));
    // Counted after the push: the first picture gets 1, leaving 0 to mean none.
    const auto id = static_cast<TextureId>(images_.size());
    byName_.emplace(std::move(name), id);
    return id;
}

TextureId ImageStore::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? 0 : it->second;
}

const StoredImage* ImageStore::get(TextureId id) const {
    if (id == 0 || id > images_.size()) return nullptr;
    // Adding a new name may reallocate the list, so don't keep this pointer across a put.
    return &images_[id - 1];
}

}  // namespace engine
