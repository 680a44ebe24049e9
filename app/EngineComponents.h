#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers every runtime component by the type name scene files use: volumes, walkable surfaces and
// agents, state machines, the interface, cameras and rigs, effects, models and the sun.
void registerEngineComponents(engine::ComponentRegistry& registry);

}  // namespace app
