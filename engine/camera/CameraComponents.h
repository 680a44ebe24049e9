#pragma once

namespace engine {

class ComponentRegistry;

// Registers cameras and camera rigs under the type names scene files use.
void registerCameraComponents(ComponentRegistry& registry);

}  // namespace engine
