#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/ShakeSettings.h"
#include "engine/tween/Tween.h"

namespace engine {

class Random;

// Shakes a vec3 property (a local scale or position) around the value it had when it began, and ends
// exactly on that value. The shake points come from the scene's seeded Random, so a run replays.
// It jumps between points along straight lines: point i of n lies at i/n of the duration, the first
// and last are the starting value, and the others are offsets of full strength (falling off linearly
// with fadeOut). Each offset points back against the one before, turned by up to `randomness` degrees.
class ShakeTween : public Tween {
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(const glm::vec3&)>;

    ShakeTween(Getter get, Setter set, const ShakeSettings& settings, Random& random);  // shakes once begun

protected:
    bool begin() override;
    void apply(int loop, double eased) override;

private:
    glm::vec3 turnedBack(const glm::vec3& previous);
    glm::vec3 randomDirection();

    Getter get_;
    Setter set_;
    ShakeSettings settings_;
    Random* random_;
    glm::vec3 mask_{1.0f};  // 1 on the axes that shake
    glm::vec3 base_{0.0f};
    std::vector<glm::vec3> offsets_;
};

}  // namespace engine
