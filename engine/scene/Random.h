#pragma once

#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace engine {

// The game's one source of randomness; seeded, so a headless run replays exactly.
// The mapping to ranges is our own (not the standard distributions) so results match on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void seed(std::uint64_t seed) { engine_.seed(seed); }  // restarts the sequence
    int range(int minInclusive, int maxExclusive);          // whole number in [min, max); min when empty
    float range(float minInclusive, float maxInclusive);    // number in [min, max]
    float value();                                          // number in [0, 1]
    glm::vec3 insideUnitSphere();                           // point in the unit ball, uniformly
    glm::vec2 insideUnitCircle();                           // point in the unit disc, uniformly

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
