#pragma once

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

namespace engine {

// An offscreen colour and depth-stencil framebuffer for screenshots and portraits; remade only when the
// asked-for size changes.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void resize(int width, int height);       // (re)makes it at that size if it differs
    GLuint framebuffer() const { return framebuffer_; }  // the GL name, for binding
    // The colour as 8-bit RGBA rows, bottom row first.
    std::vector<std::uint8_t> read() const;

private:
    void release();
    int width_ = 0, height_ = 0;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace engine
