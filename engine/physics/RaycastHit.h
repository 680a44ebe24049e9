#pragma once

#include <glm/glm.hpp>

namespace engine {

class Volume;

// Where a ray met a solid volume. The volume pointer is good for the length of the calling code.
struct RaycastHit {
    Volume* volume = nullptr;   // the volume that was hit
    glm::vec3 point{0.0f};      // world point on its surface
    glm::vec3 normal{0.0f};     // unit surface normal there, facing the ray's origin
    float distance = 0.0f;      // from the ray's origin to the point
};

}  // namespace engine
