#pragma once

namespace engine {

class ComponentRegistry;

// Registers particle systems and two-point lines under the type names scene files use.
void registerFxComponents(ComponentRegistry& registry);

}  // namespace engine
