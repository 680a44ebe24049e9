/*
 * Turns one held pointer, or axes handed in from outside, into a vector no longer than 1, and
 * draws the base and knob while a pointer is down. touchId_ is the switch: beginTouch claims it,
 * endTouch frees it, and axes() reads the touch vector while it is set and the external one
 * otherwise. setExternalAxes stores its value during a touch too, so the latest one applies as
 * soon as the finger lifts.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {
glm::vec2 clampLength(glm::vec2 v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0.0f ? v * (max / len) : v;
}
}  // namespace

// The stick is not a tap target itself: it takes the presses no element took.
Joystick::Joystick() { raycastTarget = false; }

void Joystick::describe(FieldVisitor& v) {
    Graphic::describe(v);
    v.field("radius", radius);
    v.field("deadZone", deadZone);
    v.field("gamepadDeadZone", gamepadDeadZone);
    v.field("baseSize", baseSize);
    v.field("knobSize", knobSize);
    v.field("baseImage", baseImage);
    v.field("knobImage", knobImage);
}

glm::vec2 Joystick::shapeAxes(glm::vec2 raw, float deadZone) {
    raw = clampLength(raw, 1.0f);
    const float m = glm::length(raw);
    // The cap at 0.99 keeps 1 - dz above zero for the division below.
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (m <= dz) return glm::vec2(0.0f);
    // A raw length of 0.55 with a dead zone of 0.1 scales to (0.55 - 0.1) / 0.9 = 0.5, in the same
    // direction.
    return raw * ((m - dz) / (1.0f - dz) / m);
}

glm::vec2 Joystick::axes() const { return touchId_ >= 0 ? touchAxes_ : externalAxes_; }

void Joystick::setExternalAxes(float horizontal, float vertical, AxisSource source) {
    const glm::vec2 raw(horizontal, vertical);
    switch (source) {
        case AxisSource::Keyboard:
            // Keys are on or off; a diagonal is as fast as a straight line.
            externalAxes_ = clampLength(glm::clamp(raw, glm::vec2(-1.0f), glm::vec2(1.0f)), 1.0f);
            if (externalAxes_ != glm::vec2(0.0f)) gamepadInUse_ = false;
            break;
        case AxisSource::Gamepad:
            externalAxes_ = shapeAxes(raw, gamepadDeadZone);
            if (externalAxes_ != glm::vec2(0.0f)) {
                gamepadInUse_ = true;
                // Dropping the touch lets axes() return the gamepad's value at once; later moves
                // of that finger no longer match touchId_ and are ignored.
                if (touchId_ >= 0) endTouch(touchId_);
            }
            break;
        case AxisSource::Bot:
            externalAxes_ = clampLength(raw, 1.0f);
            break;
    }
}

bool Joystick::beginTouch(int pointerId, const glm::vec2& local) {
    if (touchId_ >= 0) return false;
    touchId_ = pointerId;
    base_ = local;
    knob_ = local;
    touchAxes_ = glm::vec2(0.0f);
    gamepadInUse_ = false;
    return true;
}

void Joystick::moveTouch(int pointerId, const glm::vec2& local) {
    // The radius test also guards the division that makes the axes.
    if (pointerId != touchId_ || radius <= 0.0f) return;
    const glm::vec2 offset = clampLength(local - base_, radius);
    knob_ = base_ + offset;
    touchAxes_ = shapeAxes(offset / radius, deadZone);
}

void Joystick::endTouch(int pointerId) {
    if (pointerId != touchId_) return;
    touchId_ = -1;
    touchAxes_ = glm::vec2(0.0f);
    knob_ = base_;
}

void Joystick::onDisable() {
    if (touchId_ >= 0) endTouch(touchId_);
}

void Joystick::paint(UiPainter& painter) {
    if (!visible()) return;
    const glm::vec4 c = drawColor();
    if (c.w <= 0.0f) return;
    ImageStore& images = scene().system<ImageStore>();
    auto disc = [&](const std::string& picture, glm::vec2 centre, float size) {
        const TextureId tex = images.find(picture);
        // A picture that is not found skips its own disc, and the other one is still drawn.
        if (tex == 0) return;
        const glm::vec2 half(size * 0.5f);
        painter.rect(tex, {centre - half, centre + half}, {0, 0, 1, 1}, c);
    };
    disc(baseImage, base_, baseSize);
    disc(knobImage, knob_, knobSize);
}

}  // namespace engine
