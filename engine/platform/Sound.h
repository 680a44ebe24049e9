#pragma once

#include <string>
#include <vector>

namespace engine {

// A short sound effect as mono PCM samples in -1..1.
struct Sound {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;  // mono

    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }  // length
};

}  // namespace engine
