#pragma once

namespace engine {

class ComponentRegistry;

// Registers the animation state machine under the type names scene files use.
void registerAnimComponents(ComponentRegistry& registry);

}  // namespace engine
