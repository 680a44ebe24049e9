/*
 * Ties the name "StateMachine" to its component class in the registry passed in.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/StateMachine.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void registerAnimComponents(ComponentRegistry& registry) {
    registry.add<StateMachine>("StateMachine");
}

}  // namespace engine
