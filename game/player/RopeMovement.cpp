#include "game/player/RopeMovement.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/core/Helper.h"

namespace game {

void RopeMovement::Setup(engine::ObjectRef stopPos) {
    startRoutine(MovetoMovingObjectWithRising(object().ref(), stopPos, 0.2f, glm::vec3(0.0f)));
}

engine::Routine RopeMovement::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                           engine::ObjectRef stopPos, float duration,
                                                           glm::vec3 rotation) {
    engine::SceneObject* moved = changePositionObject.get();
    engine::SceneObject* goal = stopPos.get();
    if (!moved || !goal) co_return;
    const glm::vec3 start = moved->transform().position();
    const glm::vec3 startOffset = Helper::RisingArcStartOffset(start, goal->transform().position());
    const glm::quat startRotation = moved->transform().localRotation();
    const glm::quat endRotation = engine::angles::fromEuler(rotation);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        moved = changePositionObject.get();
        goal = stopPos.get();
        if (!moved || !goal) co_return;
        elapsed += scene().clock().deltaTime();
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        moved->transform().setPosition(Helper::RisingArcPoint(start, goal->transform().position(), startOffset, t));
        moved->transform().setLocalRotation(glm::slerp(startRotation, endRotation, t));
        co_await engine::nextFrame();
    }
    if ((goal = stopPos.get()))
        if (auto* animal = goal->getComponent<AnimalController>())
            if (engine::SceneObject* coil = animal->halatTopluluk.get()) coil->setActive(true);
    // The rope stays under the animal, switched off, rather than being destroyed.
    object().setActive(false);
}

}  // namespace game
