#pragma once

#include <string_view>
#include <vector>

#include "engine/platform/Sound.h"

namespace engine {

// The game's sound effects, synthesised in code from oscillators, noise and envelopes when the bank
// is made, so there are no sound files to ship: "lassoSwing" (a whoosh), "ropeThrow" (a rising
// swish), "pop" (onto the stack), "coin", "purchase" and "levelUp".
class SoundBank {
public:
    explicit SoundBank(int sampleRate = 44100);

    const Sound* find(std::string_view name) const;          // null if the bank has no such sound
    const std::vector<Sound>& sounds() const { return sounds_; }  // every sound, in the order above
    int sampleRate() const { return sampleRate_; }           // samples per second of every sound

private:
    int sampleRate_;
    std::vector<Sound> sounds_;
};

}  // namespace engine
