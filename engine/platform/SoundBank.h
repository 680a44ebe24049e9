#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Sound.h"

namespace engine {

// Sound effects synthesised in code, so there are no sound files to ship. The application defines
// each sound once by name (a length and a wave); every bank then makes them at its own sample rate,
// with short fades at both ends, levelled to a common loudness as the ear hears it, never peaking above
// kPeak: a sound all attack (a tick) stops at that peak and stays the quieter sound it is. A sound made to repeat (a tune) keeps its
// ends as made: its last sample runs into its first, and a fade there would be a dip at every turn. A
// sound is made the first time it is asked for, so a long tune costs nothing until a level plays it.
class SoundBank {
public:
    // A sound's value at `t` seconds, `u` the fraction of its length played (0..1); called once per
    // sample in order, so it may keep state (noise, filters).
    using Wave = std::function<float(float t, float u)>;
    // Makes a fresh wave for a sample rate; each bank calls it once per sound.
    using WaveMaker = std::function<Wave(float sampleRate)>;

    static constexpr float kPeak = 0.7f;       // no made sound peaks higher: room for several at once
    static constexpr float kLoudness = 0.16f;  // every made sound this loud, as `loudness` measures, or peaking at kPeak

    // Adds or replaces the sound `name`, `seconds` long; banks made afterwards have it.
    static void define(std::string name, float seconds, WaveMaker wave);
    // As define, for a sound played round and round whose wave already joins its end to its start.
    static void defineLoop(std::string name, float seconds, WaveMaker wave);
    static std::vector<std::string> names();  // every defined sound, in the order first defined
    // How loud `samples` sound: the root mean square of their loudest tenth of a second, weighted by
    // frequency as the ear hears (1 kHz as it is, bass and the top octave much less).
    static float loudness(const std::vector<float>& samples, int sampleRate);

    explicit SoundBank(int sampleRate = 44100);  // takes every defined sound, made when first asked for

    const Sound* find(std::string_view name) const;  // null if the bank has no such sound; stays valid with the bank
    const std::vector<Sound>& sounds() const;        // every sound made, in the order defined
    int sampleRate() const { return sampleRate_; }   // samples per second of every sound

private:
    void make(std::size_t index) const;

    int sampleRate_;
    std::vector<float> seconds_;
    std::vector<WaveMaker> makers_;
    std::vector<bool> seamless_;
    mutable std::vector<Sound> sounds_;  // sized once, so pointers into it hold
    mutable std::vector<bool> made_;
};

}  // namespace engine
