#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Signal.h"

namespace engine {

// Tells the components of an element where a pointer that pressed it went: the press, every move
// while held (a drag) and the release, each as a screen pixel (origin bottom left, y up). A press
// reaches the nearest one on the element under the pointer or above it, up to its canvas; a button
// there still clicks as it would, after the release has been told.
class PointerEvents : public Component {
public:
    Signal<glm::vec2> onPress;    // a pointer went down on the element
    Signal<glm::vec2> onDrag;     // that pointer moved while held
    Signal<glm::vec2> onRelease;  // that pointer was lifted, wherever it was
};

}  // namespace engine
