#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

// The six planes of what a view sees, for throwing away models that cannot be on screen.
class Frustum {
public:
    // The volume a view-projection matrix maps into OpenGL's clip cube (-1..1 on every axis).
    static Frustum fromMatrix(const glm::mat4& viewProjection);
    // False only when the ball lies wholly outside one of the planes.
    bool intersectsSphere(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};  // normal (pointing in) and offset, normalised
};

}  // namespace engine
