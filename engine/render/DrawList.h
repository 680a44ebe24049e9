#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// An image the renderer knows by number; 0 is plain white (untextured).
using TextureId = std::uint32_t;

// One corner of a triangle to draw: position, texture coordinate (0..1, v up) and colour (straight alpha).
struct DrawVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Where a batch's positions live: screen pixels (origin bottom left, y up, z ignored) or world metres.
enum class DrawSpace { Screen, World };

// Triangles that share a texture, a space and a clip rectangle, drawn in one call.
struct DrawBatch {
    DrawSpace space = DrawSpace::Screen;
    TextureId texture = 0;
    int layer = 0;                 // drawing order within a space, lowest first; stable within a layer
    bool depthTest = false;        // world batches: hidden behind the level's models when true
    bool distanceField = false;    // the texture is a signed distance field in red (edge at 0.5): crisp text at any scale
    // Screen-space clip rectangle (x0, y0, x1, y1) in pixels; everything by default.
    glm::vec4 clip{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    std::vector<DrawVertex> vertices;  // three per triangle
};

}  // namespace engine
