#pragma once

namespace engine {

class ComponentRegistry;

// Registers the walkable surface and its agents under the type names scene files use.
void registerNavComponents(ComponentRegistry& registry);

}  // namespace engine
