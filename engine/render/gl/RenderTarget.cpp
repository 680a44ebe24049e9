/*
 * Owns a framebuffer with colour and depth-stencil renderbuffers and reads its colour back to
 * memory. Call resize before drawing or reading; both it and read leave framebuffer 0 bound, so a
 * caller must bind the target again.
 */
#include "engine/render/gl/RenderTarget.h"

#include <stdexcept>
#include <string>

namespace engine {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release harmless and tell resize that there is nothing to reuse.
    framebuffer_ = color_ = depth_ = 0;
}

void RenderTarget::resize(int width, int height) {
    // The framebuffer test matters after a release, when the remembered size may match but no
    // storage exists.
    if (width == width_ && height == height_ && framebuffer_) return;
    release();
    width_ = width;
    height_ = height;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // The stencil marks where show-through models are in sight.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("an offscreen framebuffer of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is incomplete (status " + std::to_string(status) + ")");
    }
}

std::vector<std::uint8_t> RenderTarget::read() const {
    // Four bytes a pixel: 256 x 256 needs 262144 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Asks for rows without padding, so that they fill the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgba;
}

}  // namespace engine
