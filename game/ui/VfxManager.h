#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows pooled particle effects on the interface layer when asked through the event hub: takes a copy
// from the pool, places it under the interface layer at a screen point and plays it at a given scale.
// The copy switches itself off once its particles are gone, which hands it back to the pool.
class VfxManager : public engine::Component {
public:
    // The pooled effect `tag` under the interface layer, its pivot on the pixel (x, y) of `position`,
    // unturned, every particle system in it at `scaleOfVFX`; nothing when no copy is free.
    void SpawnVFXForUI(std::string tag, glm::vec3 position, float scaleOfVFX);
    // Sets the effect to switch itself off once it has played: its own particle system and those of
    // its direct children, up to the first child without one.
    static void MakeParticleSystemDisableAfterPlay(engine::SceneObject& obj);

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
