#pragma once

namespace engine {

class ComponentRegistry;

// Registers the trigger and collision volumes and the capsule mover under the type names scene files use.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
