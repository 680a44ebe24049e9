#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class UiPainter;

// An interface element that draws something in its rect (an image, a label, the joystick) and may
// take pointer presses. The colour has straight alpha; a button multiplies its tint in.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      // colour and alpha it draws with
    bool raycastTarget = true;  // takes the pointer presses that land on it (and so hides what is below)

    void describe(FieldVisitor& v) override;

    glm::vec4 tint() const { return tint_; }               // the multiplier a button sets
    void setTint(const glm::vec4& tint) { tint_ = tint; }  // sets that multiplier
    glm::vec4 drawColor() const { return color * tint_; }  // what it draws with
    // Adds its triangles, in its own rect's units, to `painter` (the interface system calls it).
    virtual void paint(UiPainter& painter) = 0;

private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
