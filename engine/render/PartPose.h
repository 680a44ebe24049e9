#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// How far a part is moved from where the model file puts it, in model space: a turn about `pivot`,
// then a shift. The identity leaves the part where it is.
struct PartPose {
    glm::vec3 pivot{0.0f};                       // the joint the part turns about
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the turn
    glm::vec3 translation{0.0f};                 // the shift after the turn

    // translate(translation) · translate(pivot) · rotate · translate(-pivot).
    glm::mat4 matrix() const;
    // True when the part is left exactly where it was.
    bool isIdentity() const;
};

}  // namespace engine
