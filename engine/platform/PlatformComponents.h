#pragma once

namespace engine {

class ComponentRegistry;

// Registers the audio listener under the type names scene files use.
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace engine
