/*
 * Computes where a rig's object should stand and turn, and eases it there. Switching a rig on
 * gives it a fresh order number, clears settled_ and adds it to the director, which then calls
 * updatePose. The first update snaps to the wanted pose; later ones close part of the gap. Without
 * a target the object's own pose is left alone.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/render/Display.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Process-wide, so two rigs never share a number even across scenes.
std::uint64_t nextEnabledOrder = 1;

// The share of the gap to close in this step. With damping 0.5 and dt 0.5 it is about 0.63; toward
// a still target, two half steps leave the same gap as one whole step.
float followFactor(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-dt / damping);
}
}  // namespace

void CameraRig::describe(FieldVisitor& v) {
    v.field("priority", priority);
    v.field("blendTime", blendTime);
    v.field("follow", follow);
    v.field("followOffset", followOffset);
    v.field("lookAtTarget", lookAtTarget);
    v.field("lookOffset", lookOffset);
    v.field("positionDamping", positionDamping);
    v.field("rotationDamping", rotationDamping);
    v.field("fieldOfView", fieldOfView);
    v.field("fitRadius", fitRadius);
}

void CameraRig::onEnable() {
    enabledOrder_ = nextEnabledOrder++;
    settled_ = false;
    scene().system<CameraDirector>().add(*this);
}

void CameraRig::onDisable() {
    if (CameraDirector* d = scene().findSystem<CameraDirector>()) d->remove(*this);
}

// Starts from the object's own pose, so whatever is not overridden below keeps its present value.
void CameraRig::wantedPose(glm::vec3& position, glm::quat& rotation) const {
    position = transform().position();
    rotation = transform().rotation();
    SceneObject* target = follow.get();
    if (!target) return;
    const glm::vec3 at = target->transform().position();
    position = at + followOffset;
    // A tall window sees less to the sides than a wide one: standing back by what the narrower field of
    // view needs keeps the same ground in sight at either shape, from the same direction.
    const glm::vec3 back = followOffset - lookOffset;
    // Only the length of the offset changes. The dot test keeps a zero offset, which has no
    // direction, from being normalized.
    if (fitRadius > 0.0f && glm::dot(back, back) > 1e-10f) position = at + lookOffset + glm::normalize(back) * fitDistance();
    if (lookAtTarget) {
        const glm::vec3 d = at + lookOffset - position;
        if (glm::dot(d, d) > 1e-10f) rotation = angles::lookRotation(d);
    }
}

float CameraRig::fitDistance() const {
    float fov = fieldOfView;
    if (fov <= 0.0f) {
        const Camera* camera = Camera::main(scene());
        fov = camera ? camera->fieldOfView : 50.0f;  // no camera yet: a new camera's own
    }
    const Display* display = scene().findSystem<Display>();
    const float aspect = display ? display->aspect() : 1.0f;
    // The clamp keeps the tangent finite and the sine below above zero.
    const float halfHigh = glm::radians(std::clamp(fov, 1.0f, 179.0f)) * 0.5f;
    const float halfWide = std::atan(std::tan(halfHigh) * aspect);
    // The sine makes the ball just touch the narrower pair of view edges. For radius 5 and a 60
    // degree field, aspect 1 gives distance 10 and aspect 0.5 about 18.
    return fitRadius / std::sin(std::min(halfHigh, halfWide));
}

void CameraRig::updatePose(float dt) {
    if (!settled_) {
        snapToPose();
        return;
    }
    if (!follow.get()) return;
    glm::vec3 p;
    glm::quat q;
    wantedPose(p, q);
    Transform& t = transform();
    const glm::vec3 newPos = glm::mix(t.position(), p, followFactor(positionDamping, dt));
    const glm::quat newRot = glm::slerp(t.rotation(), q, followFactor(rotationDamping, dt));
    t.setPositionAndRotation(newPos, glm::normalize(newRot));
}

void CameraRig::snapToPose() {
    // Set even when there is no target, so one assigned later is approached with damping instead
    // of a jump.
    settled_ = true;
    if (!follow.get()) return;
    glm::vec3 p;
    glm::quat q;
    wantedPose(p, q);
    transform().setPositionAndRotation(p, q);
}

glm::vec3 CameraRig::position() const { return transform().position(); }

glm::quat CameraRig::rotation() const { return transform().rotation(); }

}  // namespace engine
