#pragma once

#include <glm/glm.hpp>

namespace engine {

// The sun's view for its shadow map, fitted each frame to the stretch of ground the camera sees
// (out to a distance), so the map's texels are spent where the player looks.
struct ShadowFit {
    glm::mat4 view{1.0f};            // world to light space
    glm::mat4 projection{1.0f};      // light space to clip space (orthographic)
    glm::mat4 viewProjection{1.0f};  // projection · view
    float texelSize = 0.0f;          // metres one shadow-map texel covers

    // Fits the sun's orthographic view around what the camera (`inverseViewProjection` of its
    // clip cube, eye at `eye`) sees of the ground (y = 0) within `distance` metres, widened toward
    // the sun by `casterReach` metres for trees and roofs outside the view, and snapped to whole
    // texels of a `mapSize`-texel map so shadow edges stay still while the camera moves.
    static ShadowFit around(const glm::mat4& inverseViewProjection, const glm::vec3& eye,
                            const glm::vec3& sunDirection, float distance, float casterReach, int mapSize);
};

}  // namespace engine
