/*
 * Requests from the game's thread and the device's callback meet in one Mixer. The constructor
 * opens the device, builds the mixer and attaches to Audio; play, stop and the music calls then
 * change the mixer while holding the device lock, and mix() pulls samples from it. With no device,
 * these calls return early.
 */
#include "engine/platform/sdl/SdlAudio.h"


#include "engine/platform/Audio.h"
#include "engine/platform/Mixer.h"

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
    // SDL opens devices paused, so the mixer exists before the first callback can use it. The rate
    // is the one granted, which may differ from 44100.
    mixer_ = std::make_unique<Mixer>(got.freq);
    audio_.attach(this);
    setPaused(false);
}

SdlAudio::~SdlAudio() {
    // Zero means the constructor failed and has already given back whatever it initialised.
    if (!device_) return;
    audio_.attach(nullptr);
    // Closing ends the callbacks, so it has to come before mixer_ is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::setPaused(bool paused) {
    if (!device_ || paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::play(std::string_view sound, const PlayParams& params) {
    if (!device_) return;
    // A sound is made the first time it plays; making it outside the lock keeps the device fed.
    mixer_->bank().find(sound);
    SDL_LockAudioDevice(device_);
    mixer_->play(sound, params);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stop(int loopId) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_->stop(loopId);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setMusic(std::string_view sound) {
    if (!device_) return;
    if (!sound.empty()) mixer_->bank().find(sound);
    SDL_LockAudioDevice(device_);
    mixer_->setMusic(sound);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setMusicPaused(bool paused) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_->setMusicPaused(paused);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setSilenced(bool silenced) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_->setSilenced(silenced);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::mix(void* self, Uint8* stream, int bytes) {
    auto& me = *static_cast<SdlAudio*>(self);
    // The length arrives in bytes: 2048 bytes make 512 mono floats.
    me.mixer_->render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace engine
