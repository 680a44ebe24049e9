#pragma once

#include <cstdint>

namespace engine {

// Game time, real time and the fixed physics step of one running game.
// Time is kept in double so that hours of play do not drift frame timing.
class Clock {
public:
    static constexpr double kPhysicsStep = 1.0 / 50.0;  // seconds per physics step
    static constexpr int kMaxStepsPerFrame = 5;         // a long frame catches up at most this many steps

    // Starts a frame that lasted `unscaledDt` seconds of real time.
    void beginFrame(double unscaledDt);
    // Physics steps due this frame; the remainder carries into the next frame.
    int takePhysicsSteps();

    double time() const { return time_; }                  // game seconds at the start of this frame
    double realTime() const { return realTime_; }          // real seconds since the first frame
    float deltaTime() const { return static_cast<float>(delta_); }           // game seconds of this frame
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }  // real seconds of this frame
    float fixedDeltaTime() const { return static_cast<float>(kPhysicsStep); }       // seconds per physics step
    std::uint64_t frameCount() const { return frame_; }   // frames begun so far, 1 during the first
    float timeScale() const { return static_cast<float>(timeScale_); }       // game seconds per real second
    void setTimeScale(float scale);                        // 0 freezes game time, real time goes on

private:
    double time_ = 0.0;
    double realTime_ = 0.0;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double timeScale_ = 1.0;
    double physicsAccumulator_ = 0.0;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
