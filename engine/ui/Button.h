#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Signal.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Something to tap. Presses reach it through a raycast-target graphic on its object or below it;
// it clicks when a press that began on it is released on it. While not interactable it still takes
// presses (so nothing below reacts) but never clicks, and its graphic is dimmed.
class Button : public Component {
public:
    bool interactable = true;                         // switched off: dimmed and never clicks
    Ref<Graphic> targetGraphic;                       // tinted with its state; none = the graphic on its object
    glm::vec4 normalTint{1.0f};                       // tint at rest
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};  // tint while a pointer holds it
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.55f};  // tint while not interactable
    Signal<> onClick;                                 // the game's listeners

    void describe(FieldVisitor& v) override;

    // Raises onClick if it runs and is interactable (taps, Enter on a dialog, the bot); true if it did.
    bool click();
    bool pressed() const { return pressed_; }  // a pointer holds it now
    void setPressed(bool pressed);             // the interface system, as pointers come and go
    void refreshTint();                        // puts its state's tint on the target graphic

protected:
    void onDisable() override;

private:
    Graphic* target() const;
    bool pressed_ = false;
};

}  // namespace engine
