#pragma once

#include <functional>

#include "engine/time/Routine.h"

namespace engine {

// Which frame time a timed step adds up.
enum class StepTime {
    Game,  // the frame's game time: follows the time scale and stands still while paused
    Real,  // the frame's real time: ignores both
};

// Where in each frame's pass a timed step waits.
enum class StepOrder {
    StepThenWait,  // steps at once when started, waits after each step; ends a frame after t = 1
    WaitThenStep,  // waits a frame before each step; ends in the frame of its t = 1 step
};

// Whether a timed step hands its step the time gone or the time left.
enum class StepCount {
    Up,    // t = time gone / duration, 0 → 1, landing exactly on 1
    Down,  // t = time left / duration, 1 → 0, the time left taken down frame by frame; lands exactly on 0
};

// How a timed step is paced; the defaults are those of the moves and fades.
struct TimedStepOptions {
    StepTime time = StepTime::Game;               // whose frame time is added up
    StepOrder order = StepOrder::StepThenWait;    // step before or after each frame's wait
    StepCount count = StepCount::Up;              // time gone or time left
};

// A duration of 0 or less steps nothing; an empty step makes it a wait measured the same way. Awaited
// from a routine, pass a step that captures by reference ([&]): the awaiting routine's locals outlive
// it, and GCC 12 miscompiles a lambda written inside co_await that captures a non-trivial copy.

// Calls `step(t)` once a frame, t clamped to 0..1, until the frame times added up reach `duration`.
Routine timedStep(float duration, std::function<void(float t)> step, TimedStepOptions options = {});
// The same, ending quietly, without stepping, at the first step at which `targetAlive()` is false.
Routine timedStep(std::function<bool()> targetAlive, float duration, std::function<void(float t)> step,
                  TimedStepOptions options = {});

// A still-alive test for handles that read empty once their target is gone: true while none of them does.
template <class... Handles>
std::function<bool()> whileAlive(Handles... handles) {
    return [=] { return (static_cast<bool>(handles) && ...); };
}

}  // namespace engine
