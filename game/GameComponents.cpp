#include "game/core/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    // Each subsystem adds its components here as it arrives, in subsystem order.
    (void)registry;
}

}  // namespace game
