#pragma once

namespace engine {

class ComponentRegistry;

// Registers the drawing components scene files may name: Model and Sun.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
