#include "engine/time/TimedStep.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/time/Clock.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

namespace {

// The clock of the scheduler running this routine, read without suspending: a step's frame time is
// the frame time of whoever resumes it, whichever component started it.
struct RunningClock {
    const Clock* clock = nullptr;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept {
        const RoutineScheduler* scheduler = h.promise().root->scheduler;
        clock = scheduler ? &scheduler->clock() : nullptr;
        return false;
    }
    const Clock* await_resume() const noexcept { return clock; }
};

}  // namespace

Routine timedStep(float duration, std::function<void(float t)> step, TimedStepOptions options) {
    return timedStep(std::function<bool()>{}, duration, std::move(step), options);
}

Routine timedStep(std::function<bool()> targetAlive, float duration, std::function<void(float t)> step,
                  TimedStepOptions options) {
    const Clock* clock = co_await RunningClock{};
    if (!clock) throw std::logic_error("a timed step ran before it was started on a component");
    // The sum is kept in float, one frame time at a time, and compared as it is: how many steps a
    // duration takes at a given frame time is part of the game's timing (a hold of one second is 60
    // frames at 60 per second), and the last sum is at or past the end, so the clamp makes t exact.
    const bool down = options.count == StepCount::Down;
    float counted = down ? duration : 0.0f;
    while (down ? counted > 0.0f : counted < duration) {
        if (options.order == StepOrder::WaitThenStep) co_await nextFrame();
        if (targetAlive && !targetAlive()) co_return;
        const float dt = options.time == StepTime::Real ? clock->unscaledDeltaTime() : clock->deltaTime();
        counted = down ? counted - dt : counted + dt;
        if (step) step(std::clamp(counted / duration, 0.0f, 1.0f));
        if (options.order == StepOrder::StepThenWait) co_await nextFrame();
    }
}

}  // namespace engine
