#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Sound.h"

namespace engine {

// Sound effects synthesised in code when a bank is made, so there are no sound files to ship. The
// application defines each sound once by name (a length and a wave); every bank then makes them all
// at its own sample rate, levelled to a common peak with short fades at both ends.
class SoundBank {
public:
    // A sound's value at `t` seconds, `u` the fraction of its length played (0..1); called once per
    // sample in order, so it may keep state (noise, filters).
    using Wave = std::function<float(float t, float u)>;
    // Makes a fresh wave for a sample rate; each bank calls it once per sound.
    using WaveMaker = std::function<Wave(float sampleRate)>;

    // Adds or replaces the sound `name`, `seconds` long; banks made afterwards have it.
    static void define(std::string name, float seconds, WaveMaker wave);
    static std::vector<std::string> names();  // every defined sound, in the order first defined

    explicit SoundBank(int sampleRate = 44100);  // makes every defined sound

    const Sound* find(std::string_view name) const;          // null if the bank has no such sound
    const std::vector<Sound>& sounds() const { return sounds_; }  // every sound, in the order defined
    int sampleRate() const { return sampleRate_; }           // samples per second of every sound

private:
    int sampleRate_;
    std::vector<Sound> sounds_;
};

}  // namespace engine
