#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Volume.h"

namespace engine {

// A box volume, turned and scaled with its object.
class BoxVolume : public Volume {
public:
    glm::vec3 size{1.0f};  // edge lengths in the object's local space

    void describe(FieldVisitor& fields) override;

protected:
    glm::vec3 shapeExtents(const glm::vec3& worldScale) const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& extents) const override;
};

}  // namespace engine
