#pragma once

#include <chrono>

namespace engine {

// Keeps the window's frames to a steady rate: measures each frame's real length and sleeps away what
// is left of the frame's share of a second. Its rate is what RunSettings asks for.
class FramePacer {
public:
    static constexpr double kOwnRate = 60.0;  // frames per second when nothing else sets the pace

    explicit FramePacer(double framesPerSecond = kOwnRate);

    // Paces as RunSettings asks, read at each call so a change takes effect from the next frame: to
    // its target frame rate when it has one (above 0); with none, not at all while the swap waits for
    // the display (`swapWaits`: vsync is on), else at the own rate.
    void followRunSettings(bool swapWaits);
    // Starts a frame; returns the real seconds since the previous start (one frame's share after reset()).
    double beginFrame();
    // Sleeps until the frame's share is over; a frame that overran starts the next at once.
    void waitForNextFrame();
    // Forgets the past, after a pause, so the next frame does not count the time away.
    void reset();
    // One frame's share of a second; 0 while the pacer leaves the pace to the swap.
    double frameSeconds() const { return period_.count(); }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> period_;
    Clock::time_point start_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace engine
