/*
 * Keeps giving the animal's agent new random destinations. The centre is read afresh from the
 * machine's object for every draw, so the walk drifts with the animal instead of circling one home
 * spot. Entering looks up the controller and agent, each update may pick a point, and leaving
 * halts the agent.
 */
#include "game/animals/AnimalPatrolingState.h"

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalStateSupport.h"
#include "game/core/TagManager.h"

namespace game {

void AnimalPatrolingState::onStateEnter(engine::StateMachine& machine) {
    _animalController = machine.object().getComponentInParent<AnimalController>();
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    centrePoint = &machine.object();
    time = 0.0f;
}

void AnimalPatrolingState::onStateUpdate(engine::StateMachine& machine) {
    engine::NavAgent* a = agent.get();
    // While the agent is missing or switched off the clock stands still too, and the catch flag is
    // not read.
    if (!a || !a->isActiveAndEnabled()) return;
    time += machine.scene().clock().deltaTime();
    const AnimalController* animal = _animalController.get();
    if (animal && animal->isAnimalGettingCaught) machine.setBool(TagManager::RUNNING_BOOL_ANIM, true);
    if (time > 5.0f) machine.setBool(TagManager::WALKING_BOOL_ANIM, false);
    if (a->remainingDistanceUpTo(a->stoppingDistance) <= a->stoppingDistance) {
        const engine::SceneObject* centre = centrePoint.get();
        glm::vec3 point;
        if (centre && RandomPoint(machine, centre->transform().position(), range, point)) {
            // Wins over the 5 s check above: the walk ends only at a frame still on its way somewhere.
            machine.setBool(TagManager::WALKING_BOOL_ANIM, true);
            a->setDestination(point);
        }
    }
}

void AnimalPatrolingState::onStateExit(engine::StateMachine&) { StandStill(agent); }

bool AnimalPatrolingState::RandomPoint(engine::StateMachine& machine, glm::vec3 center, float range,
                                       glm::vec3& result) {
    // The ball has height as well: on flat ground a candidate 5 m up is beyond the 1 m search and
    // yields no point. The caller then keeps the old destination and draws again on its next
    // update that finds the agent arrived.
    const glm::vec3 candidate = center + machine.scene().random().insideUnitSphere() * range;
    if (const std::optional<glm::vec3> hit = machine.scene().system<engine::NavWorld>().sampleNearest(candidate, 1.0f)) {
        result = *hit;
        return true;
    }
    result = glm::vec3(0.0f);
    return false;
}

}  // namespace game
