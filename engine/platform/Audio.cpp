#include "engine/platform/Audio.h"

#include "engine/platform/AudioBackend.h"

namespace engine {

void Audio::play(std::string_view sound) {
    if (!listener_) return;
    auto it = counts_.find(sound);
    if (it == counts_.end()) it = counts_.emplace(std::string(sound), 0).first;
    ++it->second;
    ++total_;
    if (backend_) backend_->play(sound);
}

void Audio::setListenerEnabled(bool enabled) {
    if (listener_ && !enabled && backend_) backend_->stopAll();
    listener_ = enabled;
}

int Audio::playCount(std::string_view sound) const {
    auto it = counts_.find(sound);
    return it == counts_.end() ? 0 : it->second;
}

void Audio::attach(AudioBackend* backend) { backend_ = backend; }

}  // namespace engine
