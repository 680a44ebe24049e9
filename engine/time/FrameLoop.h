#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/HookOrder.h"

namespace engine {

// The stages of one frame, in the order they run. Each runtime system hooks into its stage.
enum class FrameStage {
    Input,         // window events into the joystick and buttons, or the autoplay bot's axes
    PhysicsStep,   // once per fixed step: volumes, overlaps and their callbacks, then per-step hooks
    Tick,          // starts of new components, then every running component's tick
    Routines,      // timed routines and delayed calls that are due
    Navigation,    // agents step and write their transforms
    Animation,     // state machines take transitions and run their state callbacks
    Tweens,        // tweens step
    Presentation,  // camera rigs, interface layout, particles and lines
    EndOfFrame,    // deferred destroys, then a pending scene load
    Render,        // window mode only
};

// Runs the frame order: one place that says what has run before each system's turn.
class FrameLoop {
public:
    using StageFn = std::function<void(float dt)>;

    explicit FrameLoop(Clock& clock) : clock_(clock) {}

    // Adds `fn` to `stage` at its declared place; hooks sharing a place run in the order they were added.
    void addHook(FrameStage stage, HookOrder order, std::string name, StageFn fn);
    // Adds `fn` to `stage` after the runtime's own hooks (HookOrder::Unordered).
    void addHook(FrameStage stage, std::string name, StageFn fn);
    // Removes every hook of that name.
    void removeHook(const std::string& name);
    // Runs one frame that lasted `dt` seconds of real time.
    void runFrame(double dt);
    // The clock this loop advances.
    Clock& clock() { return clock_; }

private:
    struct Hook {
        FrameStage stage;
        HookOrder order;
        std::string name;
        StageFn fn;
    };
    void runStage(FrameStage stage, float dt);

    Clock& clock_;
    std::vector<Hook> hooks_;
    std::vector<StageFn> stageHooks_;  // reused between stages
};

}  // namespace engine
