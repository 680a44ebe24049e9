#pragma once

#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;
class VibrationBackend;

// Short buzzes for catches and sales. Routed to the attached backend when there is one; always
// recorded, so headless runs and tests can see them. Made on first use.
class Vibration : public SceneSystem {
public:
    explicit Vibration(Scene&) {}

    void vibrate(int milliseconds);           // one buzz; zero or less is ignored
    void attach(VibrationBackend* backend);   // the motor that buzzes; null for none
    int count() const { return count_; }      // buzzes asked for
    int lastMilliseconds() const { return last_; }    // length of the latest, 0 before the first
    long long totalMilliseconds() const { return total_; }  // all of them together

private:
    VibrationBackend* backend_ = nullptr;
    int count_ = 0;
    int last_ = 0;
    long long total_ = 0;
};

}  // namespace engine
