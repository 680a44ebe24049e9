#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/platform/AudioBackend.h"
#include "engine/platform/SoundBank.h"

namespace engine {

// Mixes the effects and the tune into mono float samples, the same way on a sound device and into
// memory. A burst never clips: each sound has a few voices of its own (a further play takes over its
// oldest, faded out), and the bus goes through a soft limiter that keeps every sample under kCeiling.
// Nothing starts or stops on a step: stopped voices, a paused tune and a silenced mix fade out first.
class Mixer : public AudioBackend {
public:
    static constexpr int kVoices = 24;          // effects at once
    static constexpr int kVoicesPerSound = 4;   // of one sound at once; a burst of one sound keeps its newest
    static constexpr float kEffectsGain = 0.8f; // the effects' bus before the limiter
    static constexpr float kMusicGain = 0.3f;   // the tune sits under the effects
    static constexpr float kKnee = 0.6f;        // the limiter leaves anything quieter untouched
    static constexpr float kCeiling = 0.9f;     // and never lets a sample past this

    explicit Mixer(int sampleRate);  // with a bank made at that rate

    void play(std::string_view sound, const PlayParams& params) override;
    void stop(int loopId) override;
    void setMusic(std::string_view sound) override;
    void setMusicPaused(bool paused) override;
    void setSilenced(bool silenced) override;

    void render(float* out, std::size_t count);  // the next `count` samples of the mix
    int sampleRate() const { return bank_.sampleRate(); }  // samples per second
    int fadeSamples() const { return fade_; }              // how long a stop, a pause or the silencing fades
    const SoundBank& bank() const { return bank_; }        // the sounds it plays
    int voicesPlaying() const;                             // effects sounding now, loops included
    int voicesPlaying(std::string_view sound) const;       // of that sound
    // The sounds that put samples into the last render (music left out), each at most once.
    const std::vector<const Sound*>& heard() const { return heard_; }

private:
    struct Voice {
        const Sound* sound = nullptr;
        double position = 0.0;  // in the sound's samples; fractional when pitched
        float gain = 1.0f;
        float pitch = 1.0f;
        int loopId = 0;
        long long started = 0;  // the play's serial: the oldest gives way
        int fadeLeft = -1;      // samples until a stopped voice is gone; -1 while it plays on
    };
    struct Tune {
        const Sound* sound = nullptr;
        std::size_t position = 0;
        int fadeLeft = -1;
    };
    Voice* freeVoice(const Sound* sound);
    void mixVoice(Voice& v, float* out, std::size_t count);
    void mixTune(Tune& t, float gain, float* out, std::size_t count, bool fadeIn);
    void mixMusic(float* out, std::size_t count);
    float limit(float x);

    SoundBank bank_;
    std::array<Voice, kVoices> voices_{};
    Tune music_, fadingMusic_;
    std::vector<float> effects_;  // this render's effects, before the bus
    std::vector<float> tunes_;    // this render's tunes, before their level
    std::vector<const Sound*> heard_;
    long long serial_ = 0;
    int fade_;                    // samples of a voice's fade-out (about 8 ms)
    float release_;               // per sample, the limiter's way back to full gain
    float envelope_ = 0.0f;
    int musicFadeIn_ = 0;
    int musicLevel_;              // the tunes' share in samples of a fade: fade_ full, 0 when paused or silenced
    bool musicPaused_ = false;
    bool silenced_ = false;
};

}  // namespace engine
