#include "engine/physics/Volume.h"

#include <limits>

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

Volume::Volume() { forgetPose(); }

Volume::~Volume() {
    // Normally gone already through onDisable; a Bullet object must never outlive its place in the world.
    if (registration_ && world_) world_->remove(*this);
}

void Volume::describe(FieldVisitor& fields) {
    fields.field("center", center);
    fields.field("isTrigger", isTrigger);
    fields.field("navObstacle", navObstacle);
}

void Volume::onEnable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->add(*this);
}

void Volume::onDisable() {
    if (world_) world_->remove(*this);
}

void Volume::onDestroy() {
    if (world_) world_->remove(*this);
}

bool Volume::isSolid() const { return !isTrigger && isActiveAndEnabled(); }

Volume::Pose Volume::poseFrom(const glm::mat3& linear, const glm::vec3& origin) const {
    Pose pose;
    pose.origin = origin;
    if (staysUpright()) {
        // The object's stretch along each world axis: the rows' lengths rather than the columns'.
        pose.scale = glm::vec3(glm::length(glm::vec3(linear[0][0], linear[1][0], linear[2][0])),
                               glm::length(glm::vec3(linear[0][1], linear[1][1], linear[2][1])),
                               glm::length(glm::vec3(linear[0][2], linear[1][2], linear[2][2])));
        return pose;
    }
    for (int i = 0; i < 3; ++i) {
        const float length = glm::length(linear[i]);
        pose.scale[i] = length;
        // A zero scale flattens the shape; any unit axis will do for it.
        if (length > 1e-12f) pose.axes[i] = linear[i] / length;
    }
    return pose;
}

Volume::Pose Volume::currentPose() const {
    const Transform& t = transform();
    if (t.parent()) {
        const glm::mat4 m = t.localToWorld();
        return poseFrom(glm::mat3(m), glm::vec3(m * glm::vec4(center, 1.0f)));
    }
    // A root object: its own values are its world values, and no 4 × 4 product is needed.
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    const glm::mat3 linear(r[0] * s.x, r[1] * s.y, r[2] * s.z);
    return poseFrom(linear, t.localPosition() + linear * center);
}

void Volume::forgetPose() {
    // Nothing compares equal to NaN, so the next sync sees a change whatever the transform holds.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    syncedPosition_ = glm::vec3(nan);
    syncedMatrix_ = glm::mat4(nan);
    syncedStamp_ = 0;  // no transform has stamp 0
}

glm::vec3 Volume::worldCenter() const { return transform().transformPoint(center); }

Bounds Volume::worldBounds() const {
    const Pose pose = currentPose();
    const glm::vec3 half = boundsExtents(pose.axes, shapeExtents(pose.scale));
    return Bounds{pose.origin - half, pose.origin + half};
}

glm::vec3 Volume::boundsExtents(const glm::mat3& axes, const glm::vec3& extents) const {
    // A box turned by `axes`: each world half size sums the box's half extents along that world axis.
    glm::vec3 half(0.0f);
    for (int j = 0; j < 3; ++j) half += glm::abs(axes[j]) * extents[j];
    return half;
}

}  // namespace engine
