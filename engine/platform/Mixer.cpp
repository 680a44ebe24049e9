#include "engine/platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer(int sampleRate)
    : bank_(sampleRate),
      fade_(std::max(1, sampleRate / 120)),
      // About 0.1 s back to full gain: short enough that a quiet sound after a burst is not ducked,
      // long enough that the gain does not follow each wave and buzz.
      release_(std::exp(-1.0f / (0.1f * static_cast<float>(sampleRate)))),
      musicLevel_(fade_) {}

Mixer::Voice* Mixer::freeVoice(const Sound* sound) {
    // The sound's own voices first: past its share the oldest of them fades out for the new one.
    int same = 0;
    Voice* oldestSame = nullptr;
    for (Voice& v : voices_) {
        if (v.sound != sound || v.fadeLeft >= 0) continue;
        ++same;
        if (!oldestSame || v.started < oldestSame->started) oldestSame = &v;
    }
    if (same >= kVoicesPerSound && oldestSame) oldestSame->fadeLeft = fade_;
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.sound) return &v;
        if (!oldest || v.started < oldest->started) oldest = &v;
    }
    return oldest;  // every voice busy: the oldest is cut, which in a crowd nobody hears
}

void Mixer::play(std::string_view name, const PlayParams& params) {
    if (silenced_) return;
    const Sound* sound = bank_.find(name);
    if (!sound || sound->samples.empty() || params.gain <= 0.0f || params.pitch <= 0.0f) return;
    Voice* v = freeVoice(sound);
    *v = Voice{sound, 0.0, params.gain, params.pitch, params.loopId, ++serial_, -1};
}

void Mixer::stop(int loopId) {
    if (loopId == 0) return;
    for (Voice& v : voices_) {
        if (v.sound && v.loopId == loopId && v.fadeLeft < 0) v.fadeLeft = fade_;
    }
}

void Mixer::setMusic(std::string_view name) {
    const Sound* sound = name.empty() ? nullptr : bank_.find(name);
    if (sound == music_.sound) return;
    // The old tune fades under the new one's start instead of stopping on a click.
    if (music_.sound) fadingMusic_ = Tune{music_.sound, music_.position, fade_ * 12};
    music_ = Tune{sound, 0, -1};
    musicFadeIn_ = fade_ * 12;
}

void Mixer::setMusicPaused(bool paused) { musicPaused_ = paused; }

void Mixer::setSilenced(bool silenced) {
    silenced_ = silenced;
    if (silenced) {
        // Cut at once, a wave stops on whatever value it stood at: a click on the way to silence.
        for (Voice& v : voices_) {
            if (v.sound && v.fadeLeft < 0) v.fadeLeft = fade_;
        }
    }
}

int Mixer::voicesPlaying() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound; }));
}

int Mixer::voicesPlaying(std::string_view name) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.sound && v.fadeLeft < 0 && v.sound->name == name;
    }));
}

void Mixer::mixVoice(Voice& v, float* out, std::size_t count) {
    const std::vector<float>& s = v.sound->samples;
    const double length = static_cast<double>(s.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (v.position >= length - 1.0) {
            if (v.loopId == 0) {
                v = Voice{};
                return;
            }
            v.position -= length - 1.0;
        }
        const auto at = static_cast<std::size_t>(v.position);
        const auto frac = static_cast<float>(v.position - static_cast<double>(at));
        float g = v.gain;
        if (v.fadeLeft >= 0) {
            if (v.fadeLeft == 0) {
                v = Voice{};
                return;
            }
            g *= static_cast<float>(v.fadeLeft--) / static_cast<float>(fade_);
        }
        out[i] += g * (s[at] + frac * (s[at + 1] - s[at]));
        v.position += v.pitch;
    }
}

void Mixer::mixTune(Tune& t, float gain, float* out, std::size_t count, bool fadeIn) {
    const std::vector<float>& s = t.sound->samples;
    const int ramp = fade_ * 12;
    for (std::size_t i = 0; i < count; ++i) {
        float g = gain;
        if (t.fadeLeft >= 0) {
            if (t.fadeLeft == 0) {
                t = Tune{};
                return;
            }
            g *= static_cast<float>(t.fadeLeft--) / static_cast<float>(ramp);
        }
        if (fadeIn && musicFadeIn_ > 0) g *= 1.0f - static_cast<float>(musicFadeIn_--) / static_cast<float>(ramp);
        out[i] += g * s[t.position];
        if (++t.position >= s.size()) t.position = 0;
    }
}

float Mixer::limit(float x) {
    // The envelope rises at once with the signal, so |x| never exceeds it, and the gain bends the
    // envelope under the ceiling: however loud the sum, the output stays below kCeiling.
    const float a = std::abs(x);
    envelope_ = a > envelope_ ? a : a + (envelope_ - a) * release_;
    if (envelope_ <= kKnee) return x;
    const float room = kCeiling - kKnee;
    const float bent = kKnee + room * std::tanh((envelope_ - kKnee) / room);
    return x * (bent / envelope_);
}

void Mixer::mixMusic(float* out, std::size_t count) {
    const bool held = musicPaused_ || silenced_;
    // Held, the tunes play on only for their fade and then stand where they are, to go on from there.
    const std::size_t n = held ? std::min(count, static_cast<std::size_t>(musicLevel_)) : count;
    if (n == 0) return;
    tunes_.assign(n, 0.0f);
    if (fadingMusic_.sound) mixTune(fadingMusic_, kMusicGain, tunes_.data(), n, false);
    if (music_.sound) mixTune(music_, kMusicGain, tunes_.data(), n, true);
    const float full = static_cast<float>(fade_);
    for (std::size_t i = 0; i < n; ++i) {
        musicLevel_ = held ? musicLevel_ - 1 : std::min(fade_, musicLevel_ + 1);
        out[i] += static_cast<float>(musicLevel_) / full * tunes_[i];
    }
}

void Mixer::render(float* out, std::size_t count) {
    heard_.clear();
    std::fill(out, out + count, 0.0f);
    if (silenced_ && musicLevel_ == 0 && voicesPlaying() == 0) {
        fadingMusic_ = Tune{};
        envelope_ = 0.0f;
        return;
    }
    effects_.assign(count, 0.0f);
    for (Voice& v : voices_) {
        if (!v.sound) continue;
        const Sound* sound = v.sound;
        mixVoice(v, effects_.data(), count);
        if (std::find(heard_.begin(), heard_.end(), sound) == heard_.end()) heard_.push_back(sound);
    }
    mixMusic(out, count);
    for (std::size_t i = 0; i < count; ++i) out[i] = limit(out[i] + kEffectsGain * effects_[i]);
}

}  // namespace engine
