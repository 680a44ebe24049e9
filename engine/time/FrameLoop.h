#pragma once

#include <functional>
#include <memory>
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

    // Time spent in one hook since timing was switched on.
    struct HookTime {
        std::string name;
        double seconds = 0.0;
        long long calls = 0;
    };
    // Switches the timing of every hook on or off (off by default: it costs two clock reads a hook).
    void setTiming(bool on);
    // Each hook's time so far, in frame order.
    std::vector<HookTime> timings() const;

private:
    struct Hook {
        FrameStage stage;
        HookOrder order;
        std::string name;
        StageFn fn;
        double seconds = 0.0;
        long long calls = 0;
    };
    void runStage(FrameStage stage, float dt);

    Clock& clock_;
    // Shared, so that a stage walks its hooks without copying their functions, and a hook that adds
    // or removes hooks mid-walk leaves the ones being walked alive.
    std::vector<std::shared_ptr<Hook>> hooks_;
    std::vector<std::shared_ptr<Hook>> stageHooks_;  // reused between stages
    bool timing_ = false;
};

}  // namespace engine
