#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render/PartShape.h"

namespace engine {

// A part that moves with a pose: one slot of its model's posed mesh, moved by its own matrix.
struct PosedPart {
    std::size_t part = 0;                 // index in the model's description
    PartShape shape = PartShape::Box;
    glm::mat4 local{1.0f};                // unit shape to model space, at rest
    glm::vec4 color{1.0f};
    bool castShadows = true;
    bool showFar = true;                  // drawn at low detail (and so in the shadow map)
};

}  // namespace engine
