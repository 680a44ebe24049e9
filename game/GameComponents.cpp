#include "game/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/player/PlayerMovement.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    // Subsystem by subsystem, in the order of their folders.
    registry.add<PlayerMovement>("PlayerMovement");
}

}  // namespace game
