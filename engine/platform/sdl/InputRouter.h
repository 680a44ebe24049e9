#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "engine/ui/Joystick.h"

namespace engine {

class Scene;
class Window;

// Turns window events into the game's input: mouse and fingers into interface pointers (pixels,
// origin bottom left), WASD by key position and the arrow keys into the joystick's axes, a
// gamepad's left stick (plugged in at any time) likewise, Enter and Esc into dialog answers.
class InputRouter {
public:
    explicit InputRouter(Scene& scene);  // opens the gamepads already plugged in
    ~InputRouter();                      // closes them
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // One event, with the window it happened in (for converting points to pixels).
    void handle(const SDL_Event& event, const Window& window);
    // After the frame's events: hands the keyboard's or gamepad's axes to the joysticks.
    void update();
    // Lets go of every pointer and key, when the window loses focus.
    void releaseAll();
    int gamepadCount() const { return static_cast<int>(gamepads_.size()); }  // plugged in now

private:
    void pointerDown(int id, glm::vec2 pixel);
    void pointerMove(int id, glm::vec2 pixel);
    void pointerUp(int id, glm::vec2 pixel);
    int fingerPointer(SDL_FingerID finger, bool make);
    void send(glm::vec2 axes, AxisSource source);

    Scene& scene_;
    std::map<SDL_JoystickID, SDL_GameController*> gamepads_;
    std::map<SDL_FingerID, int> fingers_;  // finger -> pointer id (the mouse is pointer 0)
    int nextFinger_ = 1;
    bool mouseDown_ = false;
    glm::vec2 sent_{0.0f};
    AxisSource lastSource_ = AxisSource::Keyboard;
};

}  // namespace engine
