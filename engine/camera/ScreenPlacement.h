#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// A component that lays the objects below it out flat on the screen (a screen canvas does). It lives
// here, below both the interface toolkit and the effects, so that effects placed on a canvas can ask
// where they are without knowing the toolkit.
class ScreenPlacement : public Component {
public:
    ~ScreenPlacement() override;

    // True when the objects below it are drawn in screen pixels; false when they live in the world.
    virtual bool placesOnScreen() const = 0;
    // The draw-batch layer effects below it use, so they come out above its own elements.
    virtual int effectLayer() const = 0;
    // Maps the local units of `element` (an object below this one) to this placement's own units.
    virtual glm::mat3 elementToUnits(const SceneObject& element) const = 0;
    // Maps this placement's units to screen pixels (origin bottom left, y up).
    virtual glm::mat3 unitsToPixels() const = 0;
};

}  // namespace engine
