#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Sound.h"

namespace engine {

// Sound effects synthesised in code, so there are no sound files to ship. The application defines
// each sound once by name (a length and a wave); every bank then makes them at its own sample rate,
// levelled to a common peak with short fades at both ends. A sound is made the first time it is asked
// for, so a long tune costs nothing until a level plays it.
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

    explicit SoundBank(int sampleRate = 44100);  // takes every defined sound, made when first asked for

    const Sound* find(std::string_view name) const;  // null if the bank has no such sound; stays valid with the bank
    const std::vector<Sound>& sounds() const;        // every sound made, in the order defined
    int sampleRate() const { return sampleRate_; }   // samples per second of every sound

private:
    void make(std::size_t index) const;

    int sampleRate_;
    std::vector<float> seconds_;
    std::vector<WaveMaker> makers_;
    mutable std::vector<Sound> sounds_;  // sized once, so pointers into it hold
    mutable std::vector<bool> made_;
};

}  // namespace engine
