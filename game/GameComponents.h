#pragma once

namespace engine {
class ComponentRegistry;
class StateCallbackRegistry;
}  // namespace engine

namespace game {

// Registers every game component by the type name scene files use. The one list the loader knows the
// game by: a component missing here cannot appear in a scene or a template.
void registerGameComponents(engine::ComponentRegistry& registry);

// Registers every game state callback by the class name state graphs use; before any machine is made.
void registerGameStateCallbacks(engine::StateCallbackRegistry& registry);

}  // namespace game
