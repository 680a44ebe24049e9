#include "game/core/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/platform/SoundBank.h"

namespace game {

namespace {

using engine::SoundBank;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

// Repeatable white noise: the same bank every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 22222u) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A state-variable band-pass filter whose centre can move every sample (sweeps, knocks, creaks).
class BandPass {
public:
    float step(float in, float centreHz, float q, float sampleRate) {
        const float f = 2.0f * std::sin(kPi * std::min(centreHz, sampleRate * 0.2f) / sampleRate);
        low_ += f * band_;
        const float high = in - low_ - band_ / q;
        band_ += f * high;
        return band_;
    }

private:
    float low_ = 0.0f, band_ = 0.0f;
};

float attackDecay(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A struck bell or tine by frequency modulation: the brightness (the modulation index) dies away
// faster than the note, as a real bell's overtones do. `ratio` sets the overtones: whole numbers
// ring like a tine, 1.4 or 3.5 like metal.
float fmBell(float hz, float t, float ratio, float index, float decay) {
    if (t < 0.0f) return 0.0f;
    const float brightness = index * std::exp(-t / (decay * 0.35f));
    return std::sin(kTwoPi * hz * t + brightness * std::sin(kTwoPi * hz * ratio * t)) * attackDecay(t, 0.002f, decay);
}

float semitones(float hz, float steps) { return hz * std::pow(2.0f, steps / 12.0f); }

// A plucked string (Karplus-Strong): a burst of noise fed round a delay line one period long, each
// pass softened by averaging, so the note starts bright and mellows as it dies. Adds the note into
// `out` from sample `start`, wrapping round the end when `wrap` (a tune's tail rings into its start).
void pluck(std::vector<float>& out, std::size_t start, float hz, float seconds, float gain, float rate,
           float damping, std::uint32_t seed, bool wrap) {
    const auto period = static_cast<std::size_t>(std::max(2.0f, rate / hz));
    std::vector<float> line(period);
    Noise noise(seed);
    // A softened burst: a single pole smooths the noise so the attack is a pick, not a hiss. Its corner
    // follows the note, eight times its pitch up to 6 kHz: a bass is thumbed, a lead picked, and
    // neither sprays the top octave.
    const float corner = std::min(6000.0f, 8.0f * hz);
    const float pole = 1.0f - std::exp(-kTwoPi * corner / rate);
    float smooth = 0.0f;
    float mean = 0.0f;
    for (float& v : line) {
        smooth += pole * (noise.next() - smooth);
        v = smooth;
        mean += v;
    }
    // The averaging round the line keeps the burst's mean for the whole note: taken out, the string
    // swings about zero instead of sitting off it.
    mean /= static_cast<float>(period);
    for (float& v : line) v -= mean;
    const auto n = static_cast<std::size_t>(seconds * rate);
    std::size_t at = 0;
    float previous = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = line[at];
        const float next = damping * 0.5f * (v + previous);
        previous = v;
        line[at] = next;
        at = (at + 1) % period;
        // The last tenth fades out so a cut note never clicks, and the first half millisecond fades in
        // so a note struck over silence (a tune's first beat after its last) starts without a step.
        const float tail = std::min({1.0f, static_cast<float>(n - i) / (0.1f * static_cast<float>(n)),
                                     static_cast<float>(i) / (0.0005f * rate)});
        std::size_t k = start + i;
        if (k >= out.size()) {
            if (!wrap) break;
            k %= out.size();
        }
        out[k] += gain * v * tail;
    }
}

// A sound made whole at once (a plucked note needs its delay line, a tune its sequencer) and then
// read out sample by sample.
SoundBank::Wave fromBuffer(std::vector<float> samples) {
    std::size_t at = 0;
    return [samples = std::move(samples), at](float, float) mutable { return at < samples.size() ? samples[at++] : 0.0f; };
}

// The tunes share one theme in scale steps; each level plays it in its own key, tempo and voice.
struct Tune {
    float rootHz;       // the key's tonic
    float beatsPerMinute;
    bool minor;         // the desert's tune leans minor
    float leadDamping;  // how long the lead's plucks ring
    bool bellLead;      // the river's lead is a soft struck tine instead of a plucked string
};

// Bars of the theme: the melody in steps of the scale, one per half beat (-99 a rest), over a
// chord per bar given as its root's scale step.
constexpr int kRest = -99;
constexpr int kBars = 8;
constexpr int kMelody[kBars][8] = {
    {0, kRest, 2, 4, 4, kRest, 2, 0}, {1, kRest, 2, 1, 0, kRest, -3, kRest},
    {-1, kRest, 0, 2, 4, kRest, 5, 4}, {4, kRest, kRest, 2, 1, kRest, kRest, kRest},
    {0, kRest, 2, 4, 7, kRest, 5, 4}, {5, kRest, 4, 2, 3, kRest, 2, 1},
    {2, kRest, 4, 2, 1, kRest, -1, 1}, {0, kRest, kRest, kRest, kRest, kRest, -3, -1},
};
constexpr int kChords[kBars] = {0, 4, 5, 4, 0, 3, 4, 0};

float scaleHz(const Tune& tune, int step) {
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = (step >= 0 ? step : step - 6) / 7;
    const int degree = step - octave * 7;
    const int semis = (tune.minor ? minor : major)[degree] + 12 * octave;
    return semitones(tune.rootHz, static_cast<float>(semis));
}

std::vector<float> playTune(const Tune& tune, float rate) {
    const float beat = 60.0f / tune.beatsPerMinute;
    const float bar = 4.0f * beat;
    std::vector<float> out(static_cast<std::size_t>(bar * kBars * rate), 0.0f);
    auto at = [&](float seconds) { return static_cast<std::size_t>(seconds * rate); };
    std::uint32_t seed = 7u;
    Noise hiss(99u);
    for (int b = 0; b < kBars; ++b) {
        const float barStart = bar * static_cast<float>(b);
        const int chord = kChords[b];
        // Bass: the chord's root on beats one and three, its fifth on the others, an octave down.
        for (int q = 0; q < 4; ++q) {
            const float hz = scaleHz(tune, chord + (q % 2 == 0 ? 0 : 4) - 14);
            pluck(out, at(barStart + beat * static_cast<float>(q)), hz, beat * 1.1f, q % 2 == 0 ? 0.55f : 0.4f, rate,
                  0.996f, ++seed, true);
        }
        // Strum: the chord's three notes a few milliseconds apart on the off-beats.
        for (int q = 0; q < 4; ++q) {
            const float when = barStart + beat * (static_cast<float>(q) + 0.5f);
            for (int k = 0; k < 3; ++k) {
                pluck(out, at(when + 0.012f * static_cast<float>(k)), scaleHz(tune, chord + 2 * k - 7), beat * 0.6f, 0.16f,
                      rate, 0.985f, ++seed, true);
            }
        }
        // Lead.
        for (int e = 0; e < 8; ++e) {
            const int step = kMelody[b][e];
            if (step == kRest) continue;
            const float when = barStart + beat * 0.5f * static_cast<float>(e);
            const float hz = scaleHz(tune, step);
            if (tune.bellLead) {
                const std::size_t from = at(when);
                const auto n = static_cast<std::size_t>(beat * 1.6f * rate);
                for (std::size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / rate;
                    out[(from + i) % out.size()] += 0.32f * fmBell(hz, t, 2.0f, 1.6f, beat * 0.5f) *
                                                    std::min(1.0f, static_cast<float>(n - i) / (0.1f * static_cast<float>(n)));
                }
            } else {
                pluck(out, at(when), hz, beat * 1.4f, 0.5f, rate, tune.leadDamping, ++seed, true);
            }
        }
        // A shaker on every half beat, the off ones softer: noise with a quick fall through a band
        // about 5 kHz, where seeds in a gourd sound; the air above it would only hiss.
        for (int e = 0; e < 8; ++e) {
            const std::size_t from = at(barStart + beat * 0.5f * static_cast<float>(e));
            const auto n = static_cast<std::size_t>(0.06f * rate);
            BandPass seeds;
            for (std::size_t i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / rate;
                out[(from + i) % out.size()] += (e % 2 ? 0.06f : 0.1f) * seeds.step(hiss.next(), 5000.0f, 1.5f, rate) *
                                                attackDecay(t, 0.004f, 0.015f);
            }
        }
    }
    return out;
}

void defineTune(const char* name, const Tune& tune) {
    const float seconds = 60.0f / tune.beatsPerMinute * 4.0f * kBars;
    SoundBank::defineLoop(name, seconds, [tune](float rate) { return fromBuffer(playTune(tune, rate)); });
}

}  // namespace

void registerGameSounds() {
    // The lasso going round: filtered noise that swells and fades while its pitch rises and falls;
    // looped while a catch runs, each pass is one turn of the rope.
    SoundBank::define("lassoSwing", 0.45f, [](float rate) -> SoundBank::Wave {
        Noise noise;
        BandPass filter;
        return [=](float, float u) mutable {
            const float swell = std::sin(kPi * u);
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
    // An animal landing on the stack: a plucked string with a touch of its octave over a soft thump;
    // the game raises its pitch with the stack's height. The thump stays light: a phone's speaker
    // gives nothing of its low end, and a heavy one would only take the pluck's share of the level.
    SoundBank::define("stackLand", 0.35f, [](float rate) -> SoundBank::Wave {
        std::vector<float> out(static_cast<std::size_t>(0.35f * rate), 0.0f);
        pluck(out, 0, 392.0f, 0.35f, 0.8f, rate, 0.996f, 3u, false);
        pluck(out, 0, 784.0f, 0.35f, 0.25f, rate, 0.993f, 4u, false);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            const float phase = 110.0f * t + 110.0f * 0.03f * (1.0f - std::exp(-t / 0.03f));  // 220 Hz falling to 110
            out[i] += 0.3f * std::sin(kTwoPi * phase) * attackDecay(t, 0.003f, 0.03f);
        }
        return fromBuffer(std::move(out));
    });
    // The stack full: two quick tine notes falling a fourth, the second held, as a door shuts.
    SoundBank::define("stackFull", 0.5f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            return 0.7f * fmBell(987.8f, t, 1.0f, 1.2f, 0.08f) + 0.8f * fmBell(740.0f, t - 0.09f, 1.0f, 1.5f, 0.2f);
        };
    });
    // Into a pen: a thud (a sine falling from 180 to 80 Hz with a knock of the ground about 400 Hz,
    // which a small speaker still gives) and a rustle of straw.
    SoundBank::define("penDrop", 0.3f, [](float rate) -> SoundBank::Wave {
        Noise noise(5u);
        BandPass straw, ground;
        return [=](float t, float) mutable {
            const float phase = 80.0f * t + 100.0f * 0.04f * (1.0f - std::exp(-t / 0.04f));
            const float thud = std::sin(kTwoPi * phase) * attackDecay(t, 0.004f, 0.06f);
            const float knock = ground.step(noise.next(), 400.0f, 3.0f, rate) * attackDecay(t, 0.002f, 0.03f);
            const float rustle = straw.step(noise.next(), 3200.0f, 1.2f, rate) * attackDecay(t, 0.01f, 0.08f);
            return 0.6f * thud + 1.2f * knock + rustle;
        };
    });
    // A customer paying: the till's drawer (a short metallic rattle of band-passed noise), then its bell.
    SoundBank::define("customerPay", 0.7f, [](float rate) -> SoundBank::Wave {
        Noise noise(11u);
        BandPass drawer;
        return [=](float t, float) mutable {
            const float rattle = drawer.step(noise.next(), 2400.0f + 600.0f * std::sin(kTwoPi * 40.0f * t), 6.0f, rate) *
                                 (t < 0.09f ? attackDecay(t, 0.005f, 0.04f) : 0.0f);
            return 0.8f * rattle + fmBell(2093.0f, t - 0.08f, 1.41f, 2.0f, 0.3f) + 0.5f * fmBell(2637.0f, t - 0.08f, 1.41f, 1.5f, 0.25f);
        };
    });
    // A coin reaching the counter: a short bright ping of metal (inharmonic frequency modulation);
    // the game pitches each one of a burst a step above the last.
    SoundBank::define("coin", 0.2f, [](float) -> SoundBank::Wave {
        return [](float t, float) { return fmBell(1760.0f, t, 1.41f, 2.5f, 0.05f) + 0.4f * fmBell(3520.0f, t, 1.0f, 0.5f, 0.03f); };
    });
    // A buy zone draining: a dry wooden tick (a short resonant knock), played faster as it empties.
    SoundBank::define("zoneTick", 0.05f, [](float rate) -> SoundBank::Wave {
        Noise noise(17u);
        BandPass wood;
        return [=](float t, float) mutable {
            return wood.step(noise.next(), 1800.0f, 8.0f, rate) * attackDecay(t, 0.001f, 0.008f) +
                   0.3f * std::sin(kTwoPi * 1200.0f * t) * attackDecay(t, 0.001f, 0.01f);
        };
    });
    // A purchase: three struck tines going up a major chord, ringing together.
    SoundBank::define("purchase", 0.9f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            const float notes[] = {1046.5f, 1318.5f, 1568.0f};
            float v = 0.0f;
            for (int i = 0; i < 3; ++i) v += fmBell(notes[i], t - 0.07f * static_cast<float>(i), 3.0f, 1.2f, 0.3f);
            return v;
        };
    });
    // Level up: a plucked arpeggio up two octaves of a major chord, crowned by a bell with vibrato.
    SoundBank::define("levelUp", 1.3f, [](float rate) -> SoundBank::Wave {
        std::vector<float> out(static_cast<std::size_t>(1.3f * rate), 0.0f);
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f};
        for (int i = 0; i < 5; ++i) {
            pluck(out, static_cast<std::size_t>(0.08f * static_cast<float>(i) * rate), notes[i], 0.9f, 0.6f, rate, 0.995f,
                  40u + static_cast<std::uint32_t>(i), false);
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / rate - 0.4f;
            if (t < 0.0f) continue;
            const float vibrato = 1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t * 4.0f);
            out[i] += 0.6f * std::sin(kTwoPi * 1568.0f * vibrato * t) * attackDecay(t, 0.02f, 0.35f);
        }
        return fromBuffer(std::move(out));
    });
    // An upgrade: a swoosh rising an octave and a half, landing on two tines a fifth apart.
    SoundBank::define("upgrade", 0.7f, [](float rate) -> SoundBank::Wave {
        Noise noise(23u);
        BandPass sweep;
        return [=](float t, float) mutable {
            const float rise = t < 0.25f ? sweep.step(noise.next(), 500.0f * std::pow(2.0f, 1.5f * t / 0.25f), 4.0f, rate) *
                                               std::sin(kPi * t / 0.25f)
                                         : 0.0f;
            return 0.8f * rise + fmBell(1318.5f, t - 0.22f, 2.0f, 1.5f, 0.25f) + 0.7f * fmBell(1975.5f, t - 0.22f, 2.0f, 1.2f, 0.25f);
        };
    });
    // A hand hired: a two-note whistle (up, then down a third) with a breath of air and a little vibrato.
    SoundBank::define("hire", 0.7f, [](float rate) -> SoundBank::Wave {
        Noise noise(29u);
        BandPass breath;
        float phase = 0.0f;
        return [=](float t, float) mutable {
            const bool second = t >= 0.3f;
            const float local = second ? t - 0.3f : t;
            const float glide = second ? 1318.5f - 200.0f * std::exp(-local / 0.04f) : 1568.0f * (0.8f + 0.2f * std::min(1.0f, t / 0.05f));
            const float hz = (second ? 1318.5f : glide) * (1.0f + 0.01f * std::sin(kTwoPi * 6.0f * t));
            phase += hz / rate;
            const float env = second ? attackDecay(local, 0.02f, 0.15f) : std::min(1.0f, t / 0.02f) * (t < 0.26f ? 1.0f : std::max(0.0f, (0.3f - t) / 0.04f));
            return env * (std::sin(kTwoPi * phase) + 0.15f * breath.step(noise.next(), hz, 3.0f, rate));
        };
    });
    // The auction's hammer: a hard knock of wood on wood (a short burst of noise ringing at the block's
    // 1.1 kHz over a body tone), with its echo off the block.
    SoundBank::define("hammer", 0.4f, [](float rate) -> SoundBank::Wave {
        Noise noise(31u);
        BandPass block;
        return [=](float t, float) mutable {
            const float knock = block.step(noise.next(), 1100.0f, 12.0f, rate);
            const float hit = attackDecay(t, 0.0005f, 0.025f) + 0.35f * attackDecay(t - 0.09f, 0.0005f, 0.02f);
            const float body = std::sin(kTwoPi * 360.0f * t) * attackDecay(t, 0.001f, 0.06f);
            return knock * hit * 2.0f + 0.5f * body;
        };
    });
    // The sheriff's badge: a bright metallic strike (bell ratio 3.5) and a glint of two high tines after.
    SoundBank::define("badge", 1.0f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            return fmBell(880.0f, t, 3.5f, 3.0f, 0.45f) + 0.4f * fmBell(2637.0f, t - 0.12f, 1.0f, 0.8f, 0.2f) +
                   0.35f * fmBell(3520.0f, t - 0.2f, 1.0f, 0.8f, 0.2f);
        };
    });
    // The cave door: a deep rumble of stone (low-passed noise) under a slow creak (a buzzy tone whose
    // pitch wavers, through a narrow band).
    SoundBank::define("caveDoor", 1.2f, [](float rate) -> SoundBank::Wave {
        Noise noise(37u);
        BandPass rumble, creak;
        float phase = 0.0f;
        return [=](float t, float u) mutable {
            const float swell = std::sin(kPi * u);
            const float hz = 140.0f + 60.0f * std::sin(kTwoPi * 1.3f * t) + 20.0f * std::sin(kTwoPi * 7.0f * t);
            phase += hz / rate;
            const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
            return 1.4f * rumble.step(noise.next(), 90.0f, 0.8f, rate) * swell + 0.35f * creak.step(saw, 900.0f, 4.0f, rate) * swell;
        };
    });
    // Getting on the horse: two hoof clops and a short rising "hup" of a swish.
    SoundBank::define("mount", 0.45f, [](float rate) -> SoundBank::Wave {
        Noise noise(41u);
        BandPass hoof, swish;
        return [=](float t, float) mutable {
            const float clop = hoof.step(noise.next(), 600.0f, 10.0f, rate) *
                               (attackDecay(t, 0.001f, 0.035f) + attackDecay(t - 0.13f, 0.001f, 0.035f));
            const float up = swish.step(noise.next(), 800.0f + 2500.0f * t, 2.0f, rate) * attackDecay(t - 0.2f, 0.05f, 0.08f);
            return 2.0f * clop + 0.9f * up;
        };
    });
    // Getting off: a swish falling, and boots landing (a short low thud).
    SoundBank::define("dismount", 0.4f, [](float rate) -> SoundBank::Wave {
        Noise noise(43u);
        BandPass swish;
        return [=](float t, float) mutable {
            const float down = swish.step(noise.next(), 2600.0f - 5000.0f * std::min(t, 0.4f), 2.0f, rate) * attackDecay(t, 0.04f, 0.07f);
            const float land = std::sin(kTwoPi * (60.0f * (t - 0.18f) + 2.0f * (1.0f - std::exp(-(t - 0.18f) / 0.02f)))) *
                               attackDecay(t - 0.18f, 0.002f, 0.05f);
            return 0.7f * down + land;
        };
    });
    // The level-end dial: a ratchet's tick as the needle passes into another band, and a chord
    // struck when the player stops it.
    SoundBank::define("dialTick", 0.04f, [](float rate) -> SoundBank::Wave {
        Noise noise(47u);
        BandPass click;
        return [=](float t, float) mutable { return click.step(noise.next(), 3000.0f, 6.0f, rate) * attackDecay(t, 0.0005f, 0.006f); };
    });
    SoundBank::define("dialStop", 1.0f, [](float) -> SoundBank::Wave {
        return [](float t, float) {
            return fmBell(784.0f, t, 2.0f, 1.5f, 0.4f) + fmBell(987.8f, t, 2.0f, 1.2f, 0.4f) + fmBell(1174.7f, t, 2.0f, 1.0f, 0.4f) +
                   0.5f * fmBell(1568.0f, t - 0.05f, 3.0f, 1.0f, 0.3f);
        };
    });
    // Confetti: a party popper's pop (a burst of noise with a low body) and glints of tiny bells
    // scattered after it.
    SoundBank::define("confetti", 1.0f, [](float rate) -> SoundBank::Wave {
        Noise noise(53u);
        BandPass pop;
        return [=](float t, float) mutable {
            const float burst = pop.step(noise.next(), 700.0f, 0.9f, rate) * attackDecay(t, 0.001f, 0.02f);
            float glints = 0.0f;
            const float at[] = {0.08f, 0.17f, 0.23f, 0.34f, 0.41f, 0.52f, 0.63f};
            const float hz[] = {3136.0f, 3951.1f, 2637.0f, 4186.0f, 3520.0f, 2960.0f, 3729.3f};
            for (int i = 0; i < 7; ++i) glints += (0.3f - 0.03f * static_cast<float>(i)) * fmBell(hz[i], t - at[i], 1.0f, 0.6f, 0.08f);
            return 2.0f * burst + glints;
        };
    });
    // A button press: a soft round click, a short sine blip over a breath of noise.
    SoundBank::define("button", 0.08f, [](float rate) -> SoundBank::Wave {
        Noise noise(59u);
        BandPass tap;
        return [=](float t, float) mutable {
            return std::sin(kTwoPi * 1100.0f * t) * attackDecay(t, 0.001f, 0.015f) +
                   0.4f * tap.step(noise.next(), 4000.0f, 2.0f, rate) * attackDecay(t, 0.0005f, 0.004f);
        };
    });

    // The levels' tunes: one theme, in G major on plucked strings for the ranch, D major on soft tines
    // for the river valley, A minor on brighter, shorter plucks and a quicker beat for the mesa.
    defineTune("musicRanch", Tune{196.0f, 100.0f, false, 0.994f, false});
    defineTune("musicValley", Tune{293.7f, 84.0f, false, 0.994f, true});
    defineTune("musicMesa", Tune{220.0f, 116.0f, true, 0.985f, false});
}

}  // namespace game
