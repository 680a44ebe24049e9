/*
 * Flies the rope's own object onto a target, then hands over to the coil the target carries. Setup
 * starts the routine and returns at once, so the coil appears only when the flight is over.
 */
#include "game/player/RopeMovement.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Helper.h"
#include "game/core/ICatchable.h"

namespace game {

void RopeMovement::Setup(engine::ObjectRef stopPos) {
    startRoutine(MovetoMovingObjectWithRising(object().ref(), stopPos, 0.2f, glm::vec3(0.0f)));
}

engine::Routine RopeMovement::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                           engine::ObjectRef stopPos, float duration,
                                                           glm::vec3 rotation) {
    co_await Helper::RisingFlight(changePositionObject, stopPos, duration, rotation);
    // Looked up after the flight, since the target may vanish during it; then no coil is shown and
    // the rope is not switched off here.
    engine::SceneObject* goal = stopPos.get();
    if (!changePositionObject || !goal) co_return;
    if (auto* animal = goal->getComponent<ICatchable>())
        if (engine::SceneObject* coil = animal->RopeCoil()) coil->setActive(true);
    // The rope stays under the animal, switched off, rather than being destroyed.
    object().setActive(false);
}

}  // namespace game
