/*
 * Lists a part's fields for the visitor and composes the matrix that places it in its model.
 */
#include "engine/render/ModelPart.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Angles.h"

namespace engine {

void ModelPart::describe(FieldVisitor& v) {
    v.field("shape", shape);
    v.field("position", position);
    v.field("rotation", rotation);
    v.field("scale", scale);
    v.field("color", color);
    v.field("role", role);
    v.field("castShadows", castShadows);
    v.field("showFar", showFar);
}

glm::mat4 ModelPart::localMatrix() const {
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), position);
    const glm::mat4 r = glm::mat4_cast(angles::fromEuler(rotation));
    // Scale acts first, along the part's own axes, so turning a stretched part does not shear it.
    return glm::scale(t * r, scale);
}

}  // namespace engine
