/*
 * Adds a small turn to the object's local rotation on each tick.
 */
#include "game/decor/Spinner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"

namespace game {

void Spinner::describe(engine::FieldVisitor& v) { v.field("_custom_speed", _custom_speed); }

void Spinner::onTick(float dt) {
    engine::Transform& t = transform();
    // Multiplying on the right turns about the object's own axis; at factor 1, half a second adds
    // 10 degrees.
    t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(kDegreesPerSecond * _custom_speed * dt), axis_));
}

}  // namespace game
