#pragma once

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/DrawList.h"

namespace engine {

class ImageStore;

// GPU copies of the ImageStore's pictures, uploaded when first used and again only when the
// picture's version moves on. Number 0, and any number the store does not know, is plain white.
class TextureCache {
public:
    TextureCache();  // makes the white texture
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for picture `id` of `store` (which may be null), brought up to date.
    GLuint get(const ImageStore* store, TextureId id);

private:
    struct Entry {
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    GLuint white_ = 0;
    std::vector<Entry> entries_;  // by picture number - 1
};

}  // namespace engine
