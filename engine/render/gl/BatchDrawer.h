#pragma once

#include <cstddef>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class DrawQueue;
class ImageStore;
class TextureCache;
struct RenderStats;

// Draws the DrawQueue: the world batches (particles, lines, world canvases) over the models, then
// the screen batches (the interface) on top, each space by layer and, within a layer, in the order
// they were added. All of a frame's corners go up in one upload.
class BatchDrawer {
public:
    BatchDrawer();
    ~BatchDrawer();
    BatchDrawer(const BatchDrawer&) = delete;
    BatchDrawer& operator=(const BatchDrawer&) = delete;

    // Sends the queue's corners to the GPU and orders its batches; call once per frame, first.
    void upload(const DrawQueue& queue);
    // World batches through `viewProjection`: depth-tested ones hide behind models, the rest on top.
    void drawWorld(const glm::mat4& viewProjection, const ImageStore* images, TextureCache& textures,
                   RenderStats& stats);
    // Screen batches on a `width` × `height` pixel framebuffer, clipped by their rectangles.
    void drawScreen(int width, int height, const ImageStore* images, TextureCache& textures, RenderStats& stats);

private:
    void drawSpace(DrawSpace space, const glm::mat4& matrix, int width, int height, const ImageStore* images,
                   TextureCache& textures, RenderStats& stats);

    GlProgram plain_;
    GlProgram field_;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;                // corners the buffer holds
    std::vector<DrawVertex> staging_;         // this frame's corners, batch after batch
    std::vector<std::size_t> first_;          // first corner of each batch in staging_
    std::vector<std::size_t> order_;          // batches by space and layer, stable
    const DrawQueue* queue_ = nullptr;
};

}  // namespace engine
