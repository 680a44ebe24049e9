#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

// Where axes handed to the joystick from outside the screen come from.
enum class AxisSource { Keyboard, Gamepad, Bot };

template <>
struct EnumNames<AxisSource> {
    static constexpr std::string_view names[] = {"Keyboard", "Gamepad", "Bot"};
};

// The on-screen stick. A pointer pressed inside its rect where no other element takes it shows the
// base there and the knob follows the drag, held within `radius`; the axes are the knob's offset
// over the radius with a round dead zone, rescaled so they rise from 0 at its edge. Releasing hides
// the stick and zeroes the axes. Keys, a gamepad and the bot hand in axes with setExternalAxes; a
// finger on the stick wins over them, and a gamepad in use hides the stick.
class Joystick : public Graphic {
public:
    float radius = 110.0f;          // knob travel, canvas units
    float deadZone = 0.1f;          // fraction of the radius that reads as centred
    float gamepadDeadZone = 0.2f;   // the same for a gamepad's stick
    float baseSize = 260.0f;        // diameter of the base, canvas units
    float knobSize = 120.0f;        // diameter of the knob, canvas units
    std::string baseImage = "joystick-base";  // picture of the base
    std::string knobImage = "joystick-knob";  // picture of the knob

    Joystick();
    void describe(FieldVisitor& v) override;
    void paint(UiPainter& painter) override;

    float Horizontal() const { return axes().x; }  // −1 (left) .. 1 (right)
    float Vertical() const { return axes().y; }    // −1 (down) .. 1 (up)
    glm::vec2 axes() const;                        // both, length at most 1
    // Axes from the keyboard (digital), a gamepad (analogue, own dead zone) or the bot; they hold until
    // the next call and count while no finger is on the stick.
    void setExternalAxes(float horizontal, float vertical, AxisSource source);
    bool visible() const { return touchId_ >= 0; }  // a finger holds it, so it is drawn
    bool gamepadInUse() const { return gamepadInUse_; }  // the last external input was a gamepad's
    glm::vec2 baseCentre() const { return base_; }  // own units
    glm::vec2 knobCentre() const { return knob_; }  // own units

    // Pointer hooks for the interface system; `local` is in the joystick rect's own units.
    bool beginTouch(int pointerId, const glm::vec2& local);  // false if another pointer holds it
    void moveTouch(int pointerId, const glm::vec2& local);  // the knob follows, held within the radius
    void endTouch(int pointerId);  // let go: hidden, axes 0
    int touchId() const { return touchId_; }  // the pointer holding it, or −1

    // A raw stick position with a round dead zone: 0 inside it, then rising continuously to 1 at the rim.
    static glm::vec2 shapeAxes(glm::vec2 raw, float deadZone);

protected:
    void onDisable() override;

private:
    int touchId_ = -1;
    glm::vec2 base_{0.0f};
    glm::vec2 knob_{0.0f};
    glm::vec2 touchAxes_{0.0f};
    glm::vec2 externalAxes_{0.0f};
    bool gamepadInUse_ = false;
};

}  // namespace engine
