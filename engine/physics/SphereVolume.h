#pragma once

#include "engine/physics/Volume.h"

namespace engine {

// A sphere volume; its object's largest world scale sets how much it grows.
class SphereVolume : public Volume {
public:
    float radius = 0.5f;  // in the object's local space

    void describe(FieldVisitor& fields) override;

protected:
    glm::vec3 shapeExtents(const glm::vec3& worldScale) const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& extents) const override;
    glm::vec3 boundsExtents(const glm::mat3& axes, const glm::vec3& extents) const override;
};

}  // namespace engine
