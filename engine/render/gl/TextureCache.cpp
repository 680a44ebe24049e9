/*
 * Turns picture numbers into GL textures, uploading lazily. A lookup falls back to white for
 * unusable input, returns the held texture if its version matches, and otherwise refills it under
 * the same GL name. The destructor deletes them all, so the context must still be current.
 */
#include "engine/render/gl/TextureCache.h"

#include "engine/render/ImageStore.h"

namespace engine {

TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // With one mip level, the default mipmapped filter would leave this texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    glDeleteTextures(1, &white_);
    for (Entry& e : entries_) {
        if (e.texture) glDeleteTextures(1, &e.texture);
    }
}

GLuint TextureCache::get(const ImageStore* store, TextureId id) {
    if (id == 0 || !store) return white_;
    const StoredImage* image = store->get(id);
    // Too few bytes would let the upload read past the end: 2 × 2 needs 16.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
        return white_;
    }
    // Number 5 grows the table to five entries and uses index 4.
    if (entries_.size() < id) entries_.resize(id);
    Entry& e = entries_[id - 1];
    // Nothing is bound on this path, so callers must bind the result themselves.
    if (e.texture && e.version == image->version) return e.texture;
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom first, which is the order GL expects for v up.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    // The upload replaces level 0 only, so the smaller levels are rebuilt each time.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = image->version;
    return e.texture;
}

}  // namespace engine
