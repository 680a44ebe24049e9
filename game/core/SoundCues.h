#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace game {

// The game's way to its sounds: every moment plays through here, at the loudness the mix gives it.
class SoundCues {
public:
    SoundCues() = delete;

    // Plays `sound` of the bank once.
    static void play(engine::Scene& scene, std::string_view sound, float gain = 1.0f, float pitch = 1.0f);
    // Plays `sound` as heard from the main camera: full in view, softer the further off screen or
    // behind it `where` lies, down to a third.
    static void playAt(engine::Scene& scene, std::string_view sound, const glm::vec3& where, float gain = 1.0f,
                       float pitch = 1.0f);
    // How loud a sound at `where` is heard from the main camera (1 in view; no camera: 1).
    static float heardAt(engine::Scene& scene, const glm::vec3& where);
    // The coin ticks of the money counter: each coin within a quarter second of the one before climbs a
    // step, a pause starts the burst again.
    static void coinArrived(engine::Scene& scene);
};

}  // namespace game
