/*
 * Carries a button's state to one tinted graphic and its clicks to listeners. A click raises the
 * scene-wide signal first, then the button's own; a press is stored and repainted through
 * refreshTint().
 */
#include "engine/ui/Button.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::describe(FieldVisitor& v) {
    v.field("interactable", interactable);
    v.field("targetGraphic", targetGraphic);
    v.field("normalTint", normalTint);
    v.field("pressedTint", pressedTint);
    v.field("disabledTint", disabledTint);
}

Graphic* Button::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().getComponent<Graphic>();
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    scene().system<UiSystem>().buttonClicked.raise(*this);
    onClick.raise();
    return true;
}

void Button::setPressed(bool pressed) {
    pressed_ = pressed;
    refreshTint();
}

void Button::refreshTint() {
    Graphic* g = target();
    if (!g) return;
    // Not interactable wins over pressed. Writing the field alone repaints nothing until
    // refreshTint() runs.
    if (!interactable) {
        g->setTint(disabledTint);
    } else {
        g->setTint(pressed_ ? pressedTint : normalTint);
    }
}

void Button::onDisable() {
    pressed_ = false;
    // Plain white, not normalTint, so the graphic shows untinted.
    if (Graphic* g = target()) g->setTint(glm::vec4(1.0f));
}

}  // namespace engine
