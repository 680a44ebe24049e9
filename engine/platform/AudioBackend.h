#pragma once

#include <string_view>

namespace engine {

// Where Audio sends the sounds it lets through: a sound device in the window, nothing headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::string_view sound) = 0;  // starts one sound of the bank by name
    virtual void stopAll() = 0;                     // silences everything playing now
};

}  // namespace engine
