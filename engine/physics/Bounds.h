#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space, given by its lowest and highest corners.
struct Bounds {
    glm::vec3 min{0.0f};  // lowest corner
    glm::vec3 max{0.0f};  // highest corner

    glm::vec3 center() const { return (min + max) * 0.5f; }  // middle point
    glm::vec3 size() const { return max - min; }             // edge lengths
};

}  // namespace engine
