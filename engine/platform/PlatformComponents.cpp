/*
 * Ties a type name string to its component class through a templated add call.
 */
#include "engine/platform/PlatformComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/AudioListener.h"

namespace engine {

void registerPlatformComponents(ComponentRegistry& registry) {
    registry.add<AudioListener>("AudioListener");
}

}  // namespace engine
