#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace engine {
class Scene;
class Transform;
}

namespace game {

class PlayerStackController;

// The carried stack trailing the cowboy's turns: when he turns, the stack leans the other way, more
// the higher an animal sits, swings past and settles back. The lean is a sideways shift in the
// carrier's own frame, so no animal ever changes height, parent or place in the stack, and it is
// only there between frames: it is written after the frame's game logic and taken off again, back
// to the exact positions it was put on, before the next frame's logic runs. Animals still flying
// onto the stack are left alone, and a newly landed one joins the lean gently.
class StackSway {
public:
    explicit StackSway(PlayerStackController& stack) : stack_(stack) {}
    StackSway(const StackSway&) = delete;
    StackSway& operator=(const StackSway&) = delete;

    void attach(engine::Scene& scene);  // starts swaying: hooks into the frame
    void detach();                      // stops: takes the lean off and leaves the frame

    float lag() const { return lag_; }      // how far the stack trails the turn now, radians
    bool resting() const;                   // no lean at all: every animal at its own position

private:
    struct Swayed {
        engine::ObjectRef item;
        float weight = 0.0f;       // 0..1: how much of the lean it takes (landed animals ease in)
        bool written = false;      // a lean was put on it this frame
        glm::vec3 rest{0.0f};      // its own local position, under the lean
        glm::vec3 leaned{0.0f};    // what was written
    };

    void takeOff();        // the lean off again, each animal exactly where it was
    void lean(float dt);   // follows the turn and puts this frame's lean on
    void follow(const engine::Transform* carrier, float dt);

    PlayerStackController& stack_;
    engine::Scene* scene_ = nullptr;
    std::string hook_;
    std::vector<Swayed> swayed_;
    engine::ObjectRef carrier_;  // whose turns the stack follows
    float lastYaw_ = 0.0f;
    float lag_ = 0.0f;           // radians, negative trailing a turn to the right
    float lagSpeed_ = 0.0f;      // radians per second
};

}  // namespace game
