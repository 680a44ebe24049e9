/*
 * Turns a stack height, a coin's index or a paid share into a playback speed or a tick delay,
 * clamping out-of-range input first.
 */
#include "game/core/PitchSteps.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
float fromSemitones(int semitones) { return std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }
}  // namespace

float PitchSteps::stackLanding(int height) {
    static constexpr int pentatonic[5] = {0, 2, 4, 7, 9};
    // Height 7 gives step 6: 2 + 12 = 14 semitones. Step 10 gives 24, four times the speed.
    const int step = std::clamp(height - 1, 0, 10);
    return fromSemitones(pentatonic[step % 5] + 12 * (step / 5));
}

float PitchSteps::coinInBurst(int n) { return fromSemitones(std::clamp(n, 0, 12)); }

float PitchSteps::zoneTickInterval(float paid) {
    const float u = std::clamp(paid, 0.0f, 1.0f);
    return 0.16f - 0.11f * u * u;  // slow at first, hurrying at the end
}

}  // namespace game
