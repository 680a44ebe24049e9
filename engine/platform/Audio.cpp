/*
 * Counts by name the sounds let through, passes them to the attached backend, and keeps the tune,
 * listener and pause state so that a backend attached later can be given them. A hook at the end
 * of the frame pauses the tune when game time stops and, while recording, mixes that frame's
 * samples into memory. The recorder is attached as the backend too, so play and setMusic reach it
 * by the same path as a device.
 */
#include "engine/platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/platform/Mixer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr const char* kHookName = "audio.mix";
// framesHeard returns a reference, so an unknown name needs an empty list that outlives the call.
const std::vector<int> kNeverHeard;

// Low byte first whatever the machine's own order: 44100 (0xAC44) in four bytes goes out as 44 AC
// 00 00.
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
}  // namespace

Audio::Audio(Scene& scene) : scene_(scene) {
    scene_.loop().addHook(FrameStage::EndOfFrame, HookOrder::AudioMix, kHookName, [this](float) { endFrame(); });
}

// The hook's lambda holds `this`, so it must not stay in the loop after this object is gone.
Audio::~Audio() { scene_.loop().removeHook(kHookName); }

void Audio::play(std::string_view sound, float gain, float pitch) {
    if (!listener_) return;
    auto it = counts_.find(sound);
    if (it == counts_.end()) it = counts_.emplace(std::string(sound), 0).first;
    ++it->second;
    ++total_;
    if (backend_) backend_->play(sound, PlayParams{gain, pitch, 0});
}

int Audio::startLoop(std::string_view sound, float gain) {
    if (!listener_) return 0;
    // Counting up before use makes the first id 1, which leaves 0 to mean no loop.
    const int id = ++nextLoop_;
    auto it = counts_.find(sound);
    if (it == counts_.end()) it = counts_.emplace(std::string(sound), 0).first;
    ++it->second;
    ++total_;
    if (backend_) backend_->play(sound, PlayParams{gain, 1.0f, id});
    return id;
}

void Audio::stopLoop(int loopId) {
    if (loopId != 0 && backend_) backend_->stop(loopId);
}

void Audio::setMusic(std::string_view sound) {
    if (music_ == sound) return;
    music_ = std::string(sound);
    if (backend_) backend_->setMusic(music_);
}

void Audio::setListenerEnabled(bool enabled) {
    if (listener_ != enabled && backend_) backend_->setSilenced(!enabled);
    listener_ = enabled;
}

int Audio::playCount(std::string_view sound) const {
    auto it = counts_.find(sound);
    return it == counts_.end() ? 0 : it->second;
}

void Audio::attach(AudioBackend* backend) {
    backend_ = backend;
    if (!backend_) return;
    // A device attached mid-run takes the state as it stands.
    backend_->setSilenced(!listener_);
    backend_->setMusic(music_);
    backend_->setMusicPaused(musicPaused_);
}

void Audio::startRecording(int sampleRate) {
    if (recorder_) return;
    recorder_ = std::make_unique<Mixer>(sampleRate);
    rate_ = sampleRate;
    attach(recorder_.get());
}

const std::vector<int>& Audio::framesHeard(std::string_view sound) const {
    auto it = heard_.find(sound);
    return it == heard_.end() ? kNeverHeard : it->second;
}

void Audio::endFrame() {
    const bool frozen = scene_.clock().timeScale() <= 0.0f;
    if (frozen != musicPaused_) {
        musicPaused_ = frozen;
        if (backend_) backend_->setMusicPaused(frozen);
    }
    if (!recorder_) return;
    // The output runs on real time, like a device's, whatever the game's time scale.
    owed_ += static_cast<double>(scene_.clock().unscaledDeltaTime()) * rate_;
    // Only whole samples are mixed and the fraction carries over: 1/64 s at 44100 Hz owes
    // 689.0625, so every sixteenth frame gets 690.
    const auto count = static_cast<std::size_t>(std::floor(owed_));
    owed_ -= static_cast<double>(count);
    const int frame = static_cast<int>(frameStarts_.size());
    frameStarts_.push_back(samples_.size());
    samples_.resize(samples_.size() + count);
    // The pointer is taken after the resize, which may have moved the buffer.
    recorder_->render(samples_.data() + frameStarts_.back(), count);
    for (const Sound* s : recorder_->heard()) {
        auto it = heard_.find(s->name);
        if (it == heard_.end()) it = heard_.emplace(s->name, std::vector<int>{}).first;
        it->second.push_back(frame);
    }
}

bool Audio::writeRecording(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
    const auto rate = static_cast<std::uint32_t>(rate_ > 0 ? rate_ : 44100);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format block, 8 of data
    // header, then the samples.
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);        // format block size
    putLittleEndian(out, 1, 2);         // integer PCM
    putLittleEndian(out, 1, 2);         // mono
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * 2, 4);  // bytes per second
    putLittleEndian(out, 2, 2);         // bytes per sample
    putLittleEndian(out, 16, 2);        // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (float v : samples_) {
        // Clamping first keeps loud mixes from overflowing 16 bits; 0.5 becomes 16384 and -1
        // becomes -32767.
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        putLittleEndian(out, static_cast<std::uint16_t>(q), 2);
    }
    // Flushing pushes out buffered bytes, so a late write failure still shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace engine
