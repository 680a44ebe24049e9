#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers every runtime component by the type name scene files use: the headless modules' ones, the
// audio listener and the drawing components.
void registerEngineComponents(engine::ComponentRegistry& registry);

}  // namespace app
