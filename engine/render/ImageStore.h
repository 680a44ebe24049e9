#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// A picture held in memory as 8-bit RGBA rows, bottom row first (v up, as the renderer samples it).
struct StoredImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4
    std::uint64_t version = 1;       // moves on with every change, so the renderer re-uploads
};

// Every picture the game makes at run time (icons, portraits, the font atlas), by name and number.
class ImageStore : public SceneSystem {
public:
    explicit ImageStore(Scene&) {}

    // Stores (or replaces, keeping its number) the picture named `name`; returns its number.
    TextureId put(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    TextureId find(std::string_view name) const;       // 0 if there is none of that name
    const StoredImage* get(TextureId id) const;        // null for 0 or an unknown number
    std::size_t size() const { return images_.size(); }  // pictures stored

private:
    std::vector<StoredImage> images_;  // number - 1 indexes this
    std::unordered_map<std::string, TextureId> byName_;
};

}  // namespace engine
