/*
 * Forwards the component's enabled state to the scene's Audio system, looked up afresh at every
 * change.
 */
#include "engine/platform/AudioListener.h"

#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"

namespace engine {

void AudioListener::onEnable() { scene().system<Audio>().setListenerEnabled(true); }

void AudioListener::onDisable() { scene().system<Audio>().setListenerEnabled(false); }

}  // namespace engine
