/*
 * Shakes a vec3 along a path laid out in advance. begin() reads the current value into base_ and
 * fills offsets_ with random points, leaving the first and last at zero; apply() draws no random
 * numbers and only interpolates between neighbours. Seeking backwards therefore retraces the same
 * path, and later loops repeat it until begin() runs again.
 */
#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Random.h"

namespace engine {

ShakeTween::ShakeTween(Getter get, Setter set, const ShakeSettings& settings, Random& random)
    : get_(std::move(get)), set_(std::move(set)), settings_(settings), random_(&random) {
    // Must come before the mask: a negative strength would fail the > 0 test and leave its axis
    // still.
    settings_.strength = glm::abs(settings_.strength);
    settings_.randomness = std::clamp(settings_.randomness, 0.0f, 180.0f);
    for (int i = 0; i < 3; ++i) mask_[i] = settings_.strength[i] > 0.0f ? 1.0f : 0.0f;
}

glm::vec3 ShakeTween::randomDirection() {
    // Only the axes that shake: a shake of (1, 1, 0) spends all its strength in that plane.
    for (int tries = 0; tries < 64; ++tries) {
        const glm::vec3 d = random_->insideUnitSphere() * mask_;
        const float len = glm::length(d);
        if (len > 1e-3f) return d / len;
    }
    // The capped tries ran out, so take the diagonal of the shaking axes.
    return glm::normalize(mask_);
}

glm::vec3 ShakeTween::turnedBack(const glm::vec3& previous) {
    const glm::vec3 back = -previous;
    // Drawn before the zero test, so range() is called even when randomness is 0; swapping the two
    // could shift the random numbers that follow.
    const float degrees = random_->range(-settings_.randomness, settings_.randomness);
    if (settings_.randomness <= 0.0f) return back;
    // Turn about an axis square to the direction, picked at random, then keep to the shaking axes.
    for (int tries = 0; tries < 64; ++tries) {
        const glm::vec3 axis = glm::cross(back, random_->insideUnitSphere());
        // The cross product nearly vanishes when the random point lies along back or close to the
        // centre, and gives no usable axis.
        if (glm::length(axis) < 1e-3f) continue;
        // With a single shaking axis the mask leaves only the cosine of the turn: under 90 degrees
        // the result is straight back, beyond 90 it repeats the previous direction.
        const glm::vec3 d = (glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * back) * mask_;
        const float len = glm::length(d);
        if (len > 1e-3f) return d / len;
    }
    return back;
}

bool ShakeTween::begin() {
    // Returning false makes Tween mark this tween dead.
    if (!get_ || !set_) return false;
    base_ = get_();
    const double seconds = duration();
    // At vibrato 10 over 0.5 s there are 5 segments and 6 entries, of which 1 to 4 get offsets,
    // faded to 0.8, 0.6, 0.4 and 0.2.
    const int points = std::max(2, static_cast<int>(std::lround(settings_.vibrato * seconds)));
    offsets_.assign(static_cast<std::size_t>(points) + 1, glm::vec3(0.0f));
    glm::vec3 dir(0.0f);
    for (int i = 1; i < points; ++i) {
        dir = i == 1 ? randomDirection() : turnedBack(dir);
        const float fade = settings_.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points) : 1.0f;
        offsets_[static_cast<std::size_t>(i)] = dir * settings_.strength * fade;
    }
    return true;
}

void ShakeTween::apply(int loop, double eased) {
    (void)loop;
    if (eased <= 0.0 || eased >= 1.0 || offsets_.size() < 2) {
        set_(base_);  // both ends are the value it began with, exactly
        return;
    }
    const float at = static_cast<float>(eased) * static_cast<float>(offsets_.size() - 1);
    // The cast to float can round eased up to 1; the cap keeps i + 1 inside offsets_.
    const std::size_t i = std::min(static_cast<std::size_t>(at), offsets_.size() - 2);
    const float f = at - static_cast<float>(i);
    set_(base_ + offsets_[i] + (offsets_[i + 1] - offsets_[i]) * f);
}

}  // namespace engine
