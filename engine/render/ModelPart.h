#pragma once

#include <glm/glm.hpp>

#include "engine/render/PartRole.h"
#include "engine/render/PartShape.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// One solid of a model, placed in the model's own space.
struct ModelPart {
    PartShape shape = PartShape::Box;
    glm::vec3 position{0.0f};          // centre, metres
    glm::vec3 rotation{0.0f};          // Euler degrees (z, then x, then y)
    glm::vec3 scale{1.0f};             // size along the part's own axes
    glm::vec4 color{1.0f};             // "#rrggbb"
    PartRole role = PartRole::None;    // what the pose animator does with it
    bool castShadows = true;           // false for flat decals, the ground, thin legs
    bool showFar = true;               // false: left out far away and from the shadow (ears, eyes)

    // Fields as the files spell them: shape, position, rotation, scale, color, role, castShadows, showFar.
    void describe(FieldVisitor& v);
    // Part space to model space: translate · rotate · scale.
    glm::mat4 localMatrix() const;
};

}  // namespace engine
