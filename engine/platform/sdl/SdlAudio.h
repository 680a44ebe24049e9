#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "engine/platform/AudioBackend.h"

namespace engine {

class Audio;
class Mixer;

// An SDL sound device that plays what Audio lets through, mixed by a Mixer at the device's own rate
// in the device's callback. With no device (a machine without sound) it stays silent and says so once.
class SdlAudio : public AudioBackend {
public:
    explicit SdlAudio(Audio& audio);  // opens the device and attaches to `audio`
    ~SdlAudio() override;             // detaches and closes
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isOpen() const { return device_ != 0; }  // a device was found
    const std::string& deviceError() const { return error_; }  // why not, when it was not
    void setPaused(bool paused);                  // the window was minimised or left
    void play(std::string_view sound, const PlayParams& params) override;
    void stop(int loopId) override;
    void setMusic(std::string_view sound) override;
    void setMusicPaused(bool paused) override;
    void setSilenced(bool silenced) override;

private:
    static void mix(void* self, Uint8* stream, int bytes);

    Audio& audio_;
    std::unique_ptr<Mixer> mixer_;  // touched by the device's thread only under its lock
    SDL_AudioDeviceID device_ = 0;
    std::string error_;
    bool paused_ = true;
};

}  // namespace engine
