#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers every game component by the type name scene files use. The one list the loader knows the
// game by: a component missing here cannot appear in a scene or a template.
void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
