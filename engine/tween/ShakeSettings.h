#pragma once

#include <glm/glm.hpp>

namespace engine {

// How a shake moves: see ShakeTween.
struct ShakeSettings {
    glm::vec3 strength{1.0f};  // the largest offset on each axis (an axis of 0 stays still)
    float vibrato = 10.0f;     // shakes per second (at least two over the whole shake)
    float randomness = 90.0f;  // degrees, 0..180: how far each shake may turn from straight back
    bool fadeOut = true;       // the offsets fall to 0 by the end
};

}  // namespace engine
