#pragma once

namespace engine {

class ComponentRegistry;

// Registers the components of every module that runs without a display: volumes, walkable surfaces
// and agents, state machines, the interface, cameras and rigs, effects. The drawing components
// (registerRenderComponents) and the audio listener (registerPlatformComponents) are registered apart.
void registerRuntimeComponents(ComponentRegistry& registry);

}  // namespace engine
