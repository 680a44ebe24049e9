#pragma once

#include <cstddef>

namespace engine {

// What one frame cost the GPU: draw calls and triangles, in all passes and in the shadow pass.
struct RenderStats {
    int drawCalls = 0;             // every pass
    std::size_t triangles = 0;     // every pass
    int shadowDrawCalls = 0;       // the sun's shadow map
    std::size_t shadowTriangles = 0;
    std::size_t instances = 0;     // model and part copies drawn by the camera
    std::size_t modelsSeen = 0;    // models in the camera's view
    std::size_t modelsCulled = 0;  // models drawn by neither pass
};

}  // namespace engine
