#include "engine/platform/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr float kPeak = 0.7f;  // leaves headroom for several sounds at once

Sound makeSound(std::string name, int rate, float seconds, const SoundBank::Wave& wave) {
    Sound s;
    s.name = std::move(name);
    s.sampleRate = rate;
    const auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    s.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        s.samples[i] = wave(t, t / seconds);
    }
    // 3 ms fades at both ends so nothing clicks, then the peak to a common level.
    const std::size_t fade = std::min(n / 2, static_cast<std::size_t>(rate * 3 / 1000));
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
        if (n - 1 - i < fade) g *= static_cast<float>(n - 1 - i) / static_cast<float>(fade);
        s.samples[i] *= g;
    }
    float peak = 0.0f;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    const float gain = peak > 0.0f ? kPeak / peak : 0.0f;
    for (float& v : s.samples) v *= gain;
    return s;
}

struct Definition {
    std::string name;
    float seconds = 0.0f;
    SoundBank::WaveMaker wave;
};

// Filled by the application at start-up, before any bank is made.
std::vector<Definition>& definitions() {
    static std::vector<Definition> all;
    return all;
}

}  // namespace

void SoundBank::define(std::string name, float seconds, WaveMaker wave) {
    for (Definition& d : definitions()) {
        if (d.name == name) {
            d.seconds = seconds;
            d.wave = std::move(wave);
            return;
        }
    }
    definitions().push_back({std::move(name), seconds, std::move(wave)});
}

std::vector<std::string> SoundBank::names() {
    std::vector<std::string> out;
    for (const Definition& d : definitions()) out.push_back(d.name);
    return out;
}

SoundBank::SoundBank(int sampleRate) : sampleRate_(sampleRate) {
    for (const Definition& d : definitions()) {
        Sound s;
        s.name = d.name;
        s.sampleRate = sampleRate;
        sounds_.push_back(std::move(s));
        seconds_.push_back(d.seconds);
        makers_.push_back(d.wave);
        made_.push_back(false);
    }
}

void SoundBank::make(std::size_t index) const {
    if (made_[index]) return;
    sounds_[index] = makeSound(sounds_[index].name, sampleRate_, seconds_[index],
                                  makers_[index](static_cast<float>(sampleRate_)));
    made_[index] = true;
}

const std::vector<Sound>& SoundBank::sounds() const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) make(i);
    return sounds_;
}

const Sound* SoundBank::find(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i].name == name) {
            make(i);
            return &sounds_[i];
        }
    }
    return nullptr;
}

}  // namespace engine
