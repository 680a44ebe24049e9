/*
 * Binds the effect component classes to their type-name strings in the registry, one add call per
 * class.
 */
#include "engine/fx/FxComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void registerFxComponents(ComponentRegistry& registry) {
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<LineRenderer>("LineRenderer");
}

}  // namespace engine
