#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Volume.h"

namespace engine {

// An upright capsule that moves its object at once against the solid volumes and the ground plane
// y = 0, sliding along what it meets; it never ends inside a solid volume. It is a solid volume
// itself: triggers report it, rays hit it, other movers bump into it. Triggers never block it.
class CapsuleMover : public Volume {
public:
    float radius = 0.5f;  // scaled by the object's larger horizontal world scale
    float height = 2.0f;  // end to end (at least 2 × radius), scaled by the vertical world scale

    CapsuleMover();  // centre (0, 1, 0): the default capsule stands on its object's origin

    void describe(FieldVisitor& fields) override;
    // Moves the object by `displacement` (world space) as far as the solids and the ground allow,
    // sliding along them, and returns how far it went. A mover that is not running does not move.
    glm::vec3 move(const glm::vec3& displacement);
    // After the last move: resting on the ground or on an upward-facing solid surface.
    bool isGrounded() const { return grounded_; }

protected:
    glm::vec3 shapeExtents(const glm::vec3& worldScale) const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& extents) const override;
    glm::vec3 boundsExtents(const glm::mat3& axes, const glm::vec3& extents) const override;
    bool staysUpright() const override { return true; }

private:
    bool grounded_ = false;
};

}  // namespace engine
