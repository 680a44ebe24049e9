#include "game/core/SoundLoop.h"

#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"

namespace game {

SoundLoop::SoundLoop(engine::Scene& scene, std::string_view sound, float gain)
    : scene_(scene), id_(scene.system<engine::Audio>().startLoop(sound, gain)) {}

SoundLoop::~SoundLoop() {
    // Not made again for a stop: a loop outliving the scene's sound has nothing left to stop.
    if (engine::Audio* audio = scene_.findSystem<engine::Audio>()) audio->stopLoop(id_);
}

}  // namespace game
