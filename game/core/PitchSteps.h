#pragma once

namespace game {

// The pitch rules of the sounds that climb: each a playback speed, 1 for the sound as made.
class PitchSteps {
public:
    PitchSteps() = delete;

    // An animal landing as the `height`th on the stack (1 the first): a step up a major pentatonic
    // scale per animal, so a growing stack plays a tune and never a sour interval; above two octaves
    // it holds.
    static float stackLanding(int height);
    // The `n`th coin of a burst (0 the first): a semitone up per coin, holding at an octave.
    static float coinInBurst(int n);
    // Seconds between a draining buy zone's ticks, from 0.16 s at the start to 0.05 s as the last of
    // the price goes (`paid` 0..1).
    static float zoneTickInterval(float paid);
};

}  // namespace game
