/*
 * Steers the animal away from the player by renewing the agent's destination every frame from both
 * current positions. The catch flag on the controller ends the flight, and entry and exit change
 * the agent's speed as a pair.
 */
#include "game/animals/AnimalRunningState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalStateSupport.h"
#include "game/core/TagManager.h"

namespace game {

void AnimalRunningState::onStateEnter(engine::StateMachine& machine) {
    _animalController = machine.object().getComponentInParent<AnimalController>();
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    // onStateExit takes this 1 back; without that match every catch would leave the animal
    // permanently faster.
    if (engine::NavAgent* a = agent.get()) a->speed += 1.0f;
}

void AnimalRunningState::onStateUpdate(engine::StateMachine& machine) {
    const AnimalController* animal = _animalController.get();
    if (!animal) return;
    const engine::SceneObject* self = animal->animalPosition.get();
    const engine::SceneObject* player = animal->targetPlayer.get();
    engine::NavAgent* a = agent.get();
    if (self && player) {
        direction = self->transform().position() - player->transform().position();
        // The target is measured from the player: with the player at x = 10 and the animal at x =
        // 12 the offset is 2 and the target is 18, three more gaps beyond the animal.
        if (a && a->isActiveAndEnabled()) a->setDestination(player->transform().position() + 4.0f * direction);
    }
    if (!animal->isAnimalGettingCaught) machine.setBool(TagManager::RUNNING_BOOL_ANIM, false);
}

void AnimalRunningState::onStateExit(engine::StateMachine&) {
    if (engine::NavAgent* a = agent.get()) a->speed -= 1.0f;
    StandStill(agent);
}

}  // namespace game
