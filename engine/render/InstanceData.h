#pragma once

#include <glm/glm.hpp>

namespace engine {

// One drawn copy of a mesh as the GPU reads it: the top three rows of its model matrix and a tint
// that multiplies the mesh's own colours.
struct InstanceData {
    glm::vec4 row0{1, 0, 0, 0};
    glm::vec4 row1{0, 1, 0, 0};
    glm::vec4 row2{0, 0, 1, 0};
    glm::vec4 tint{1.0f};

    // Packs an affine model matrix and a tint.
    static InstanceData of(const glm::mat4& m, const glm::vec4& tint);
};

}  // namespace engine
