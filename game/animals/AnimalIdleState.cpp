/*
 * Waits in place and watches two things each frame, the controller's catch flag and its own clock.
 * It never changes state itself: it raises a boolean on the machine, and leaving calls StandStill
 * on the agent.
 */
#include "game/animals/AnimalIdleState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalStateSupport.h"
#include "game/core/TagManager.h"

namespace game {

void AnimalIdleState::onStateEnter(engine::StateMachine& machine) {
    _animalController = machine.object().getComponentInParent<AnimalController>();
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    time = 0.0f;
}

void AnimalIdleState::onStateUpdate(engine::StateMachine& machine) {
    const AnimalController* animal = _animalController.get();
    if (animal && animal->isAnimalGettingCaught) machine.setBool(TagManager::RUNNING_BOOL_ANIM, true);
    // Tested before this frame's time is added, so walking is requested on the first update that
    // finds more than 2 s counted.
    if (time > 2.0f) machine.setBool(TagManager::WALKING_BOOL_ANIM, true);
    time += machine.scene().clock().deltaTime();
}

void AnimalIdleState::onStateExit(engine::StateMachine&) { StandStill(agent); }

}  // namespace game
