#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/SceneSystem.h"

namespace engine {

class AudioBackend;
class Scene;

// The game's sound effects by name. While the listener is off (sound switched off in the settings)
// every play is dropped, and switching it off silences what is playing. Headless it only counts, so
// tests can see what would have sounded. Made on first use.
class Audio : public SceneSystem {
public:
    explicit Audio(Scene&) {}

    void play(std::string_view sound);        // one sound of the bank by name; dropped while the listener is off
    void setListenerEnabled(bool enabled);    // off silences everything now and later
    bool listenerEnabled() const { return listener_; }  // sound is on
    int playCount(std::string_view sound) const;        // plays let through for that name
    int totalPlays() const { return total_; }           // plays let through for every name
    void attach(AudioBackend* backend);       // the device that makes the sound; null for none

private:
    std::map<std::string, int, std::less<>> counts_;
    AudioBackend* backend_ = nullptr;
    int total_ = 0;
    bool listener_ = true;
};

}  // namespace engine
