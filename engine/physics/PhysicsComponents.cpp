/*
 * Adds the box, sphere and capsule volume classes to the caller's component registry.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/SphereVolume.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
    // Scene files refer to these strings, so renaming a class must leave them unchanged.
    registry.add<BoxVolume>("BoxVolume");
    registry.add<SphereVolume>("SphereVolume");
    registry.add<CapsuleMover>("CapsuleMover");
}

}  // namespace engine
