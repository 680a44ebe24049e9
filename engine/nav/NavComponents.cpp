/*
 * Adds the navigation component types to a registry under the fixed names that scene files rely
 * on.
 */
#include "engine/nav/NavComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/WalkableSurface.h"

namespace engine {

void registerNavComponents(ComponentRegistry& registry) {
    registry.add<WalkableSurface>("WalkableSurface");
    registry.add<NavAgent>("NavAgent");
}

}  // namespace engine
