/*
 * Turns SDL input into calls on the scene's UiSystem and Joystick components. handle() takes one
 * event at a time: the left mouse button and fingers become pointer calls in drawable pixels, keys
 * and pad buttons become submit or cancel, and pads are opened and closed as they come and go.
 * update() polls held keys and sticks instead and sends the joysticks one axis pair, so it needs
 * SDL's events pumped beforehand to read fresh state. releaseAll() drops held pointers and centres
 * the axes.
 */
#include "engine/platform/sdl/InputRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/sdl/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Window points (origin top left, y down) to drawable pixels (origin bottom left, y up).
glm::vec2 pixelOf(const Window& window, int x, int y) {
    // With a ratio of 2 and a drawable 1200 pixels high, the point (100, 50) becomes (200, 1100).
    const float ratio = window.pixelRatio();
    const glm::vec2 drawable(window.drawableSize());
    return {static_cast<float>(x) * ratio, drawable.y - static_cast<float>(y) * ratio};
}

// A finger's normalised position (0..1, y down) to drawable pixels.
glm::vec2 pixelOfFinger(const Window& window, float x, float y) {
    const glm::vec2 drawable(window.drawableSize());
    return {x * drawable.x, (1.0f - y) * drawable.y};
}

// SDL's axes run from -32768 to 32767, so full deflection one way divides to just past -1 and is
// clamped.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return std::max(-1.0f, static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f);
}

}  // namespace

InputRouter::InputRouter(Scene& scene) : scene_(scene) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The pads plugged in at start arrive as "added" events too; opening happens there.
}

InputRouter::~InputRouter() {
    // The pads are closed while the subsystem they belong to is still up.
    for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputRouter::pointerDown(int id, glm::vec2 pixel) {
    if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->pointerDown(id, pixel);
}

void InputRouter::pointerMove(int id, glm::vec2 pixel) {
    if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->pointerMove(id, pixel);
}

void InputRouter::pointerUp(int id, glm::vec2 pixel) {
    if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->pointerUp(id, pixel);
}

// Gives a finger one pointer id from touch to lift. Only a finger going down makes an id; a motion
// or lift of a finger that releaseAll() has forgotten gets -1 and is dropped.
int InputRouter::fingerPointer(SDL_FingerID finger, bool make) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!make) return -1;
    const int id = nextFinger_++;
    fingers_.emplace(finger, id);
    return id;
}

void InputRouter::handle(const SDL_Event& e, const Window& window) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; the finger cases handle
            // those, and letting them through would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            pointerDown(0, pixelOf(window, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            pointerMove(0, pixelOf(window, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            pointerUp(0, pixelOf(window, e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            pointerDown(fingerPointer(e.tfinger.fingerId, true), pixelOfFinger(window, e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (const int id = fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                pointerMove(id, pixelOfFinger(window, e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (const int id = fingerPointer(e.tfinger.fingerId, false); id >= 0) {
                pointerUp(id, pixelOfFinger(window, e.tfinger.x, e.tfinger.y));
                // Forgotten on lifting, so a later touch takes a new id even if SDL uses the same
                // finger id again.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN: {
            // Holding Enter or Escape acts once, not at the keyboard's repeat rate.
            if (e.key.repeat) break;
            const SDL_Scancode code = e.key.keysym.scancode;
            const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
            // Alt+Enter belongs to the window (fullscreen), not to the dialogs.
            if (enter && !(e.key.keysym.mod & KMOD_ALT)) {
                if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->submit();
            } else if (code == SDL_SCANCODE_ESCAPE) {
                if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->cancel();
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // Keyed by instance id, because the removal event carries that, while the added
                // event carries a device index.
                gamepads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = gamepads_.find(e.cdevice.which); it != gamepads_.end()) {
                SDL_GameControllerClose(it->second);
                gamepads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (UiSystem* ui = scene_.findSystem<UiSystem>()) {
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) ui->submit();
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) ui->cancel();
            }
            break;
        default:
            break;
    }
}

void InputRouter::update() {
    // The keys by position, so WASD sits under the left hand on any keyboard layout.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto down = [keys](SDL_Scancode a, SDL_Scancode b) { return (keys[a] || keys[b]) ? 1.0f : 0.0f; };
    glm::vec2 board(down(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - down(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                    down(SDL_SCANCODE_W, SDL_SCANCODE_UP) - down(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    // W and D together give (1, 1), length 1.41, which becomes about (0.71, 0.71), so diagonals
    // push no harder than straight directions.
    if (glm::length(board) > 1.0f) board = glm::normalize(board);

    glm::vec2 pad(0.0f);
    for (const auto& [id, p] : gamepads_) {
        // SDL's y axis points down; the joystick's points up.
        const glm::vec2 s(stick(p, SDL_CONTROLLER_AXIS_LEFTX), -stick(p, SDL_CONTROLLER_AXIS_LEFTY));
        // The stick pushed furthest wins; pads are not summed.
        if (glm::length(s) > glm::length(pad)) pad = s;
    }

    // A resting pad still reads a little off centre; the joystick applies its own dead zone, this
    // only decides whether the pad is being used at all.
    if (glm::length(pad) > 0.12f) {
        // A pad in use takes precedence over held keys. Its square corners are cut back to length
        // 1, while smaller pushes keep their strength.
        send(glm::length(pad) > 1.0f ? glm::normalize(pad) : pad, AxisSource::Gamepad);
    } else if (board != glm::vec2(0.0f)) {
        send(board, AxisSource::Keyboard);
    } else if (sent_ != glm::vec2(0.0f)) {
        // Letting go sends a single zero under the source last used; after that sent_ is zero and
        // idle frames send nothing.
        send(glm::vec2(0.0f), lastSource_);
    }
}

// Looks the joysticks up at each call, then records what was sent, so update() and releaseAll()
// can tell whether a zero is still due.
void InputRouter::send(glm::vec2 axes, AxisSource source) {
    for (Joystick* j : scene_.findComponents<Joystick>()) j->setExternalAxes(axes.x, axes.y, source);
    sent_ = axes;
    lastSource_ = source;
}

void InputRouter::releaseAll() {
    if (UiSystem* ui = scene_.findSystem<UiSystem>()) ui->cancelPointers();
    fingers_.clear();
    mouseDown_ = false;
    // Keys or sticks still held are picked up again by the next update(), since it polls their
    // state.
    if (sent_ != glm::vec2(0.0f)) send(glm::vec2(0.0f), lastSource_);
}

}  // namespace engine
