/*
 * Turns the radius and the object's world scale into three equal half extents, from which both the
 * Bullet sphere and the world box follow.
 */
#include "engine/physics/SphereVolume.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace engine {

namespace {
constexpr float kSmallest = 1e-4f;  // a sphere scaled to nothing keeps this radius
}  // namespace

void SphereVolume::describe(FieldVisitor& fields) {
    Volume::describe(fields);
    fields.field("radius", radius);
}

glm::vec3 SphereVolume::shapeExtents(const glm::vec3& worldScale) const {
    // Signs are dropped, so radius 0.5 at scale (1, -3, 2) gives 1.5 on every axis.
    const glm::vec3 s = glm::abs(worldScale);
    return glm::vec3(std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), kSmallest));
}

std::unique_ptr<btCollisionShape> SphereVolume::makeShape(const glm::vec3& extents) const {
    return std::make_unique<btSphereShape>(extents.x);
}

glm::vec3 SphereVolume::boundsExtents(const glm::mat3&, const glm::vec3& extents) const { return extents; }

}  // namespace engine
