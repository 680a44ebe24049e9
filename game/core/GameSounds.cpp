#include "game/core/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/platform/SoundBank.h"

namespace game {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Repeatable white noise: the same bank every run.
class Noise {
public:
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_ = 22222u;
};

// A state-variable band-pass filter whose centre can move every sample (the whoosh's sweep).
class BandPass {
public:
    float step(float in, float centreHz, float q, float sampleRate) {
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centreHz, sampleRate * 0.2f) / sampleRate);
        low_ += f * band_;
        const float high = in - low_ - band_ / q;
        band_ += f * high;
        return band_;
    }

private:
    float low_ = 0.0f, band_ = 0.0f;
};

// A bell-like note: a sine with a quickly fading inharmonic overtone.
float bell(float hz, float t) {
    return std::sin(kTwoPi * hz * t) + 0.35f * std::exp(-t * 18.0f) * std::sin(kTwoPi * hz * 2.76f * t);
}

// A soft triangle wave.
float triangle(float phase) {
    const float p = phase - std::floor(phase);
    return 4.0f * std::abs(p - 0.5f) - 1.0f;
}

float attackDecay(float t, float attack, float decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

}  // namespace

void registerGameSounds() {
    using engine::SoundBank;
    // The lasso going round: filtered noise that swells and fades while its pitch rises and falls.
    SoundBank::define("lassoSwing", 0.45f, [](float rate) -> SoundBank::Wave {
        Noise noise;
        BandPass filter;
        return [=](float, float u) mutable {
            const float swell = std::sin(std::numbers::pi_v<float> * u);
            return filter.step(noise.next(), 350.0f + 900.0f * swell, 2.5f, rate) * swell * swell;
        };
    });
    // The throw: a swish rising in pitch, over a falling whistle of the rope.
    SoundBank::define("ropeThrow", 0.35f, [](float rate) -> SoundBank::Wave {
        Noise noise;
        BandPass filter;
        return [=](float t, float u) mutable {
            const float swish = filter.step(noise.next(), 600.0f + 2200.0f * u, 3.0f, rate) * attackDecay(t, 0.03f, 0.12f);
            const float zip = 0.25f * std::sin(kTwoPi * (900.0f * t - 850.0f * t * t)) * attackDecay(t, 0.01f, 0.1f);
            return swish + zip;
        };
    });
    // An animal landing on the stack: a round blip that drops in pitch.
    SoundBank::define("pop", 0.12f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            // Pitch falls from 900 to 280 Hz; the phase is the integral of that frequency.
            const float phase = 280.0f * t + 620.0f * 0.02f * (1.0f - std::exp(-t / 0.02f));
            return std::sin(kTwoPi * phase) * attackDecay(t, 0.004f, 0.035f);
        };
    });
    // A coin: two quick bright notes, the second ringing on.
    SoundBank::define("coin", 0.4f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            const float hz = t < 0.07f ? 987.8f : 1318.5f;
            const float local = t < 0.07f ? t : t - 0.07f;
            const float tone = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * hz * 3.0f * t);
            return tone * (t < 0.07f ? 1.0f : attackDecay(local, 0.002f, 0.12f));
        };
    });
    // A purchase: a short register rattle, then three bell notes going up.
    SoundBank::define("purchase", 0.6f, [](float) -> SoundBank::Wave {
        Noise noise;
        return [=](float t, float) mutable {
            float v = t < 0.05f ? 0.4f * noise.next() * (1.0f - t / 0.05f) : 0.0f;
            const float notes[] = {1046.5f, 1318.5f, 1568.0f};
            for (int i = 0; i < 3; ++i) {
                const float start = 0.04f + 0.08f * static_cast<float>(i);
                if (t >= start) v += 0.5f * bell(notes[i], t - start) * attackDecay(t - start, 0.003f, 0.18f);
            }
            return v;
        };
    });
    // Level up: a rising arpeggio whose last note holds with a little vibrato.
    SoundBank::define("levelUp", 1.0f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
            float v = 0.0f;
            for (int i = 0; i < 4; ++i) {
                const float start = 0.09f * static_cast<float>(i);
                if (t < start) continue;
                const float local = t - start;
                const bool last = i == 3;
                const float vibrato = last ? 0.004f * std::sin(kTwoPi * 5.5f * local) : 0.0f;
                const float decay = last ? 0.35f : 0.09f;
                v += triangle(notes[i] * local * (1.0f + vibrato)) * attackDecay(local, 0.005f, decay);
            }
            return v;
        };
    });
}

}  // namespace game
