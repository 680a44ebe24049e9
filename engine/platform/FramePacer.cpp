#include "engine/platform/FramePacer.h"

#include <thread>

#include "engine/time/RunSettings.h"

namespace engine {

FramePacer::FramePacer(double framesPerSecond) : period_(1.0 / framesPerSecond) {}

void FramePacer::followRunSettings(bool swapWaits) {
    const int target = RunSettings::targetFrameRate;
    if (target > 0) {
        period_ = std::chrono::duration<double>(1.0 / target);
    } else {
        period_ = std::chrono::duration<double>(swapWaits ? 0.0 : 1.0 / kOwnRate);
    }
}

double FramePacer::beginFrame() {
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure; it counts as a frame's share (of the own rate
    // while the swap sets the pace).
    double elapsed = period_.count() > 0.0 ? period_.count() : 1.0 / kOwnRate;
    if (started_) elapsed = std::chrono::duration<double>(now - start_).count();
    // Deadlines follow each other by exactly one period, so the rate holds on average; after an
    // overrun the schedule restarts from now instead of rushing to catch up.
    if (!started_ || now > deadline_ + period_) {
        deadline_ = now;
    }
    deadline_ += std::chrono::duration_cast<Clock::duration>(period_);
    start_ = now;
    started_ = true;
    return elapsed;
}

void FramePacer::waitForNextFrame() {
    // Sleep most of the way, then yield the last fraction: sleeps overshoot by up to a millisecond.
    const auto slack = std::chrono::microseconds(1500);
    if (Clock::now() + slack < deadline_) std::this_thread::sleep_until(deadline_ - slack);
    while (Clock::now() < deadline_) std::this_thread::yield();
}

void FramePacer::reset() { started_ = false; }

}  // namespace engine
