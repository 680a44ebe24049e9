/*
 * Changes one part of a transform at a time, although the transform gives and takes whole vectors.
 * The setters that keep the other components read the current vector, swap one entry through
 * replaced() and write the result back. The SetOnly ones build their vector from zero through
 * only() and read nothing. No state is kept here between calls, so a kept component is whatever
 * the transform reports at that moment.
 */
#include "game/core/TransformExtension.h"

#include <glm/glm.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// Each setter swaps one component of a vector read back from the transform; `axis` is 0, 1 or 2.
glm::vec3 replaced(glm::vec3 v, int axis, float value) {
    // `v` is a copy, so the transform stays as it was until the caller writes the result back.
    // With v = (4, 5, 6), axis 1 and value 9 this gives (4, 9, 6); an axis outside 0..2 would
    // index past the vector.
    v[axis] = value;
    return v;
}

glm::vec3 only(int axis, float value) { return replaced(glm::vec3(0.0f), axis, value); }

}  // namespace

// The switch belongs to the object, so the call goes through the transform to its owner.
void TransformExtension::SetActive(engine::Transform& target, bool value) { target.object().setActive(value); }

void TransformExtension::ResetGlobalPos(engine::Transform& target) { target.setPosition(glm::vec3(0.0f)); }
void TransformExtension::SetGlobalPosX(engine::Transform& target, float x) {
    // The read and the write must be in the same space: a local position put back as a world one
    // would move y and z as well under a displaced parent.
    target.setPosition(replaced(target.position(), 0, x));
}
void TransformExtension::SetGlobalPosY(engine::Transform& target, float y) {
    target.setPosition(replaced(target.position(), 1, y));
}
void TransformExtension::SetGlobalPosZ(engine::Transform& target, float z) {
    target.setPosition(replaced(target.position(), 2, z));
}

void TransformExtension::ResetLocalPos(engine::Transform& target) { target.setLocalPosition(glm::vec3(0.0f)); }
void TransformExtension::SetLocalPosX(engine::Transform& target, float x) {
    target.setLocalPosition(replaced(target.localPosition(), 0, x));
}
void TransformExtension::SetLocalPosY(engine::Transform& target, float y) {
    target.setLocalPosition(replaced(target.localPosition(), 1, y));
}
void TransformExtension::SetLocalPosZ(engine::Transform& target, float z) {
    target.setLocalPosition(replaced(target.localPosition(), 2, z));
}
void TransformExtension::SetOnlyLocalPosX(engine::Transform& Target, float PosX) {
    // Unlike SetLocalPosX this drops the other two components: from (4, 5, 6), PosX = 2 gives (2,
    // 0, 0), not (2, 5, 6).
    Target.setLocalPosition(only(0, PosX));
}
void TransformExtension::SetOnlyLocalPosY(engine::Transform& Target, float PosY) {
    Target.setLocalPosition(only(1, PosY));
}
void TransformExtension::SetOnlyLocalPosZ(engine::Transform& Target, float PosZ) {
    Target.setLocalPosition(only(2, PosZ));
}

void TransformExtension::ResetGlobalRot(engine::Transform& target) { target.setEulerAngles(glm::vec3(0.0f)); }
void TransformExtension::SetGlobalEulerX(engine::Transform& target, float x) {
    // One rotation can be written as several Euler triples, so the y and z read back here may be
    // other numbers than those last set: -30 comes back as 330 in the 0..360 form.
    target.setEulerAngles(replaced(target.eulerAngles(), 0, x));
}
void TransformExtension::SetGlobalEulerY(engine::Transform& target, float y) {
    target.setEulerAngles(replaced(target.eulerAngles(), 1, y));
}
void TransformExtension::SetGlobalEulerZ(engine::Transform& target, float z) {
    target.setEulerAngles(replaced(target.eulerAngles(), 2, z));
}
void TransformExtension::SetOnlyGlobalEulerX(engine::Transform& target, float x) { target.setEulerAngles(only(0, x)); }
void TransformExtension::SetOnlyGlobalEulerY(engine::Transform& target, float y) { target.setEulerAngles(only(1, y)); }
void TransformExtension::SetOnlyGlobalEulerZ(engine::Transform& target, float z) { target.setEulerAngles(only(2, z)); }

void TransformExtension::ResetLocalRot(engine::Transform& target) { target.setLocalEulerAngles(glm::vec3(0.0f)); }
void TransformExtension::SetLocalEulerX(engine::Transform& target, float x) {
    target.setLocalEulerAngles(replaced(target.localEulerAngles(), 0, x));
}
void TransformExtension::SetLocalEulerY(engine::Transform& target, float y) {
    target.setLocalEulerAngles(replaced(target.localEulerAngles(), 1, y));
}
void TransformExtension::SetLocalEulerZ(engine::Transform& target, float z) {
    target.setLocalEulerAngles(replaced(target.localEulerAngles(), 2, z));
}
void TransformExtension::SetOnlyLocalEulerX(engine::Transform& target, float x) {
    target.setLocalEulerAngles(only(0, x));
}
void TransformExtension::SetOnlyLocalEulerY(engine::Transform& target, float y) {
    target.setLocalEulerAngles(only(1, y));
}
void TransformExtension::SetOnlyLocalEulerZ(engine::Transform& target, float z) {
    target.setLocalEulerAngles(only(2, z));
}

// The neutral scale is one; zero would shrink the object to a point.
void TransformExtension::ResetScale(engine::Transform& target) { target.setLocalScale(glm::vec3(1.0f)); }
void TransformExtension::SetScale(engine::Transform& target, float x, float y, float z) {
    target.setLocalScale(glm::vec3(x, y, z));
}
void TransformExtension::SetLocalScaleX(engine::Transform& target, float x) {
    target.setLocalScale(replaced(target.localScale(), 0, x));
}
void TransformExtension::SetLocalScaleY(engine::Transform& target, float y) {
    target.setLocalScale(replaced(target.localScale(), 1, y));
}
void TransformExtension::SetLocalScaleZ(engine::Transform& target, float z) {
    target.setLocalScale(replaced(target.localScale(), 2, z));
}

}  // namespace game
