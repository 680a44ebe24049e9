#include "engine/platform/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace {

// How loud a stretch of sound is to the ear: the A-weighting curve (the ear's falling sensitivity
// below about 500 Hz and above about 6 kHz) as first-order sections by the bilinear transform, four
// high-passes (20.6 Hz twice, 107.7 Hz, 737.9 Hz) and two low-passes (12194 Hz twice), scaled to pass
// 1 kHz unchanged.
class EarWeighting {
public:
    explicit EarWeighting(float rate) : k_(2.0f * rate) {
        constexpr float kTwoPi = 6.2831853f;
        const float poles[kSections] = {20.6f, 20.6f, 107.7f, 737.9f, 12194.0f, 12194.0f};
        const std::complex<float> z = std::polar(1.0f, kTwoPi * 1000.0f / rate);
        std::complex<float> at1k = 1.0f;
        for (int i = 0; i < kSections; ++i) {
            const float w = kTwoPi * poles[i];
            high_[i] = i < 4;
            a_[i] = (k_ - w) / (k_ + w);
            b_[i] = high_[i] ? k_ / (k_ + w) : w / (k_ + w);
            const std::complex<float> zi = 1.0f / z;
            at1k *= b_[i] * (high_[i] ? 1.0f - zi : 1.0f + zi) / (1.0f - a_[i] * zi);
        }
        scale_ = 1.0f / std::abs(at1k);
    }
    float step(float x) {
        for (int i = 0; i < kSections; ++i) {
            const float y = b_[i] * (high_[i] ? x - x_[i] : x + x_[i]) + a_[i] * y_[i];
            x_[i] = x;
            y_[i] = y;
            x = y;
        }
        return x * scale_;
    }

private:
    static constexpr int kSections = 6;
    float k_;
    float a_[kSections]{}, b_[kSections]{}, x_[kSections]{}, y_[kSections]{};
    bool high_[kSections]{};
    float scale_ = 1.0f;
};

Sound makeSound(std::string name, int rate, float seconds, const SoundBank::Wave& wave, bool seamless) {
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
    const std::size_t fade = seamless ? 0 : std::min(n / 2, static_cast<std::size_t>(rate * 3 / 1000));
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
        if (n - 1 - i < fade) g *= static_cast<float>(n - 1 - i) / static_cast<float>(fade);
        s.samples[i] *= g;
    }
    float peak = 0.0f;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    const float loud = SoundBank::loudness(s.samples, rate);
    const float gain = peak > 0.0f ? std::min(SoundBank::kPeak / peak, loud > 0.0f ? SoundBank::kLoudness / loud : SoundBank::kPeak / peak) : 0.0f;
    for (float& v : s.samples) v *= gain;
    return s;
}

struct Definition {
    std::string name;
    float seconds = 0.0f;
    SoundBank::WaveMaker wave;
    bool seamless = false;
};

// Filled by the application at start-up, before any bank is made.
std::vector<Definition>& definitions() {
    static std::vector<Definition> all;
    return all;
}

}  // namespace

namespace {
void put(Definition definition) {
    for (Definition& d : definitions()) {
        if (d.name == definition.name) {
            d = std::move(definition);
            return;
        }
    }
    definitions().push_back(std::move(definition));
}
}  // namespace

float SoundBank::loudness(const std::vector<float>& samples, int sampleRate) {
    // The ear sums about a tenth of a second: a click shorter than that counts over the whole tenth,
    // so it is heard as the quieter sound it is.
    const auto window = static_cast<std::size_t>(std::max(1, sampleRate / 10));
    EarWeighting ear(static_cast<float>(sampleRate));
    std::vector<float> energy(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float w = ear.step(samples[i]);
        energy[i] = w * w;
    }
    double sum = 0.0, most = 0.0;
    for (std::size_t i = 0; i < energy.size(); ++i) {
        sum += energy[i];
        if (i >= window) sum -= energy[i - window];
        most = std::max(most, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, most) / static_cast<double>(window)));
}

void SoundBank::define(std::string name, float seconds, WaveMaker wave) {
    put({std::move(name), seconds, std::move(wave), false});
}

void SoundBank::defineLoop(std::string name, float seconds, WaveMaker wave) {
    put({std::move(name), seconds, std::move(wave), true});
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
        seamless_.push_back(d.seamless);
        made_.push_back(false);
    }
}

void SoundBank::make(std::size_t index) const {
    if (made_[index]) return;
    sounds_[index] = makeSound(sounds_[index].name, sampleRate_, seconds_[index],
                                  makers_[index](static_cast<float>(sampleRate_)), seamless_[index]);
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
