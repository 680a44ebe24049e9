#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::beginFrame(double unscaledDt) {
    unscaledDt = std::max(0.0, unscaledDt);
    unscaledDelta_ = unscaledDt;
    delta_ = unscaledDt * timeScale_;
    time_ += delta_;
    realTime_ += unscaledDt;
    physicsAccumulator_ += delta_;
    ++frame_;
}

int Clock::takePhysicsSteps() {
    // A tiny tolerance keeps 1/60-second frames from slipping a step through rounding.
    constexpr double kTolerance = 1e-9;
    int steps = 0;
    while (physicsAccumulator_ + kTolerance >= kPhysicsStep && steps < kMaxStepsPerFrame) {
        physicsAccumulator_ -= kPhysicsStep;
        ++steps;
    }
    // After a stall the backlog is dropped rather than replayed: a spiral of catch-up frames is worse.
    if (steps == kMaxStepsPerFrame && physicsAccumulator_ >= kPhysicsStep) {
        physicsAccumulator_ = 0.0;
    }
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
    return steps;
}

void Clock::setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

}  // namespace engine
