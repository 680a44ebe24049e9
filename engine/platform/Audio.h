#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AudioBackend.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Mixer;
class Scene;

// The game's sound effects and its tune by name. While the listener is off (sound switched off in the
// settings) every play is dropped, and switching it off silences what is playing, the tune included.
// The tune holds while game time stands still. Headless it only counts, so tests can see what would
// have sounded, unless it records: then it mixes each frame's share of samples into memory. Made on
// first use.
class Audio : public SceneSystem {
public:
    explicit Audio(Scene& scene);
    ~Audio() override;

    void play(std::string_view sound, float gain = 1.0f, float pitch = 1.0f);  // once; dropped while the listener is off
    int startLoop(std::string_view sound, float gain = 1.0f);  // repeats until stopLoop; 0 while the listener is off
    void stopLoop(int loopId);                                 // safe on 0 and on a loop already stopped
    void setMusic(std::string_view sound);                     // the tune under the effects; "" for none
    const std::string& music() const { return music_; }        // the tune asked for, heard or not
    bool musicPaused() const { return musicPaused_; }          // held while game time stands still
    void setListenerEnabled(bool enabled);                     // off silences everything now and later
    bool listenerEnabled() const { return listener_; }         // sound is on
    int playCount(std::string_view sound) const;               // plays let through for that name, loops included
    int totalPlays() const { return total_; }                  // plays let through for every name
    void attach(AudioBackend* backend);                        // the device that makes the sound; null for none

    // Mixes from now on into memory at `sampleRate`, each frame's real time worth of samples at the end
    // of that frame; for a headless run with no device.
    void startRecording(int sampleRate = 44100);
    bool recording() const { return recorder_ != nullptr; }   // startRecording was called
    const std::vector<float>& recorded() const { return samples_; }  // every sample mixed so far
    int recordingRate() const { return rate_; }                // samples per second of the recording
    // The first sample of each recorded frame, in frame order: frame i's share starts at frameStarts()[i].
    const std::vector<std::size_t>& frameStarts() const { return frameStarts_; }
    // The recorded frames in which `sound` put samples into the mix.
    const std::vector<int>& framesHeard(std::string_view sound) const;
    // Writes the recording as a 16-bit mono WAV file; false if the file cannot be written.
    bool writeRecording(const std::filesystem::path& file) const;

private:
    void endFrame();

    Scene& scene_;
    std::map<std::string, int, std::less<>> counts_;
    std::map<std::string, std::vector<int>, std::less<>> heard_;
    AudioBackend* backend_ = nullptr;
    std::unique_ptr<Mixer> recorder_;
    std::vector<float> samples_;
    std::vector<std::size_t> frameStarts_;
    std::string music_;
    double owed_ = 0.0;  // samples due but not yet mixed, below one
    int rate_ = 0;
    int total_ = 0;
    int nextLoop_ = 0;
    bool listener_ = true;
    bool musicPaused_ = false;
};

}  // namespace engine
