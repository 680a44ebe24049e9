#pragma once

#include <chrono>

namespace engine {

// Keeps the window's frames to a steady rate without vsync: measures each frame's real length and
// sleeps away what is left of the frame's share of a second.
class FramePacer {
public:
    explicit FramePacer(double framesPerSecond = 60.0);

    // Starts a frame; returns the real seconds since the previous start (one frame's share after reset()).
    double beginFrame();
    // Sleeps until the frame's share is over; a frame that overran starts the next at once.
    void waitForNextFrame();
    // Forgets the past, after a pause, so the next frame does not count the time away.
    void reset();
    double frameSeconds() const { return period_.count(); }  // one frame's share of a second

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> period_;
    Clock::time_point start_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace engine
