#include "engine/physics/BoxVolume.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
// Bullet rounds a box's edges by its margin; a centimetre keeps trigger corners honest, and Bullet's
// own safe-margin rule shrinks it further for small boxes.
constexpr float kBoxMargin = 0.01f;
constexpr float kSmallest = 1e-4f;  // a flattened box keeps this half thickness
}  // namespace

void BoxVolume::describe(FieldVisitor& fields) {
    Volume::describe(fields);
    fields.field("size", size);
}

glm::vec3 BoxVolume::shapeExtents(const glm::vec3& worldScale) const {
    return glm::max(glm::abs(size * worldScale) * 0.5f, glm::vec3(kSmallest));
}

std::unique_ptr<btCollisionShape> BoxVolume::makeShape(const glm::vec3& extents) const {
    auto box = std::make_unique<btBoxShape>(bullet::toBt(extents));
    const float smallest = std::min({extents.x, extents.y, extents.z});
    box->setMargin(std::min({kBoxMargin, box->getMargin(), 0.1f * smallest}));
    return box;
}

}  // namespace engine
