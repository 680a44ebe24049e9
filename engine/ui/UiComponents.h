#pragma once

namespace engine {

class ComponentRegistry;

// Registers the interface toolkit: canvas, layout, images, labels, sliders, buttons, scroll views, dialog keys and the joystick under the type names scene files use.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
