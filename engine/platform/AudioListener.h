#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The ears of the level, on the main camera: while it runs the scene's sounds are heard, and when it is
// switched off (the sound switch) or its object goes, everything falls silent.
class AudioListener : public Component {
protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
