#pragma once

#include <string_view>

namespace engine {
class Scene;
}

namespace game {

// A sound that repeats for as long as this lives: held in a timed routine, it stops when the routine
// ends, whether it ran out, was stopped or its object went.
class SoundLoop {
public:
    SoundLoop(engine::Scene& scene, std::string_view sound, float gain = 1.0f);  // starts it
    ~SoundLoop();                                                               // stops it with a short fade
    SoundLoop(const SoundLoop&) = delete;
    SoundLoop& operator=(const SoundLoop&) = delete;

private:
    engine::Scene& scene_;
    int id_;
};

}  // namespace game
