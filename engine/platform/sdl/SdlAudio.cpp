#include "engine/platform/sdl/SdlAudio.h"

#include <algorithm>

#include "engine/platform/Audio.h"
#include "engine/platform/SoundBank.h"

namespace engine {

SdlAudio::SdlAudio(Audio& audio) : audio_(audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a sound starts in the frame that asked for it
    want.callback = &SdlAudio::mix;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    bank_ = std::make_unique<SoundBank>(got.freq);
    audio_.attach(this);
    setPaused(false);
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    audio_.attach(nullptr);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::setPaused(bool paused) {
    if (!device_ || paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::play(std::string_view sound) {
    if (!device_) return;
    const Sound* s = bank_->find(sound);
    if (!s) return;
    SDL_LockAudioDevice(device_);
    // A free voice, or else the one nearest its end: with sixteen at once nobody hears it go.
    Voice* pick = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.sound) {
            pick = &v;
            break;
        }
        if (v.position > pick->position) pick = &v;
    }
    pick->sound = s;
    pick->position = 0;
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stopAll() {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) v = Voice{};
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::mix(void* self, Uint8* stream, int bytes) {
    auto& me = *static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const auto n = static_cast<std::size_t>(bytes) / sizeof(float);
    std::fill(out, out + n, 0.0f);
    for (Voice& v : me.voices_) {
        if (!v.sound) continue;
        const std::vector<float>& s = v.sound->samples;
        const std::size_t count = std::min(n, s.size() - v.position);
        for (std::size_t i = 0; i < count; ++i) out[i] += s[v.position + i];
        v.position += count;
        if (v.position >= s.size()) v = Voice{};
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
