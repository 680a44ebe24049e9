#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "engine/platform/AudioBackend.h"

namespace engine {

class Audio;
class SoundBank;
struct Sound;

// An SDL sound device that mixes the plays Audio lets through, from a SoundBank made at the
// device's own rate. With no device (a machine without sound) it stays silent and says so once.
class SdlAudio : public AudioBackend {
public:
    explicit SdlAudio(Audio& audio);  // opens the device and attaches to `audio`
    ~SdlAudio() override;             // detaches and closes
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isOpen() const { return device_ != 0; }  // a device was found
    const std::string& deviceError() const { return error_; }  // why not, when it was not
    void setPaused(bool paused);                  // the window was minimised or left
    void play(std::string_view sound) override;
    void stopAll() override;

private:
    struct Voice {
        const Sound* sound = nullptr;
        std::size_t position = 0;
    };
    static void mix(void* self, Uint8* stream, int bytes);

    Audio& audio_;
    std::unique_ptr<SoundBank> bank_;
    SDL_AudioDeviceID device_ = 0;
    std::string error_;
    std::array<Voice, 16> voices_{};  // touched by the device's thread only under its lock
    bool paused_ = true;
};

}  // namespace engine
