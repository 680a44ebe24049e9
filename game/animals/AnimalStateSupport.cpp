/*
 * Gives the animal states one shared way to halt on exit, without switching the agent off.
 */
#include "game/animals/AnimalStateSupport.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

void StandStill(const engine::Ref<engine::NavAgent>& agent) {
    engine::NavAgent* a = agent.get();
    if (a && a->isActiveAndEnabled()) a->setDestination(a->transform().position());
}

}  // namespace game
