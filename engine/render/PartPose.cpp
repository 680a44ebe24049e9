/*
 * Turns a joint offset into a matrix.
 */
#include "engine/render/PartPose.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 PartPose::matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), translation + pivot);
    m = m * glm::mat4_cast(rotation);
    return glm::translate(m, -pivot);
}

bool PartPose::isIdentity() const {
    // The pivot is not compared: without a turn, +pivot and -pivot cancel out.
    return rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && translation == glm::vec3(0.0f);
}

}  // namespace engine
