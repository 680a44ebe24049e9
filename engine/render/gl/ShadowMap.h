#pragma once

#include <GLES3/gl3.h>

namespace engine {

// The sun's depth texture and the framebuffer that draws into it, made once. Sampled with depth
// comparison and bilinear filtering, so every lookup is already a 2 × 2 soft test.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void bindForDrawing() const;          // binds the framebuffer, its viewport, clears the depth
    GLuint texture() const { return texture_; }  // the depth texture, for the model pass
    int size() const { return size_; }    // texels on a side

private:
    int size_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
};

}  // namespace engine
