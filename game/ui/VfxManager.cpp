#include "game/ui/VfxManager.h"

#include <cstddef>

#include <glm/gtc/quaternion.hpp>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

// The children the stop action was given switched themselves off if they finished before the root;
// a copy handed out again would show without them, so they are switched back on first.
void wakeFinishedParts(engine::SceneObject& copy) {
    engine::Transform& t = copy.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        engine::SceneObject& child = t.child(i).object();
        const engine::ParticleSystem* ps = child.getComponent<engine::ParticleSystem>();
        if (!ps) return;
        if (ps->stopAction == engine::StopAction::Disable && !child.activeSelf()) child.setActive(true);
    }
}

}  // namespace

void VfxManager::onEnable() { Events::SpawnVFXForUIEvent.add(this, &VfxManager::SpawnVFXForUI); }

void VfxManager::onDisable() { Events::SpawnVFXForUIEvent.remove(this, &VfxManager::SpawnVFXForUI); }

void VfxManager::SpawnVFXForUI(std::string tag, glm::vec3 position, float scaleOfVFX) {
    PoolSystem* pool = PoolSystem::instance;
    UIManager* ui = UIManager::Instance;
    if (!pool || !ui) return;
    engine::SceneObject* copy = pool->SpawnFromPool(tag, &ui->transform());
    if (!copy) return;

    engine::RectLayout* rect = copy->getComponent<engine::RectLayout>();
    if (!rect) rect = &copy->addComponent<engine::RectLayout>();
    rect->placePivotAtPixel(glm::vec2(position));
    copy->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    engine::ParticleSystem* root = copy->getComponent<engine::ParticleSystem>();
    if (!root) {
        // A default system would loop for ever and the copy would never come back: nothing to show.
        copy->setActive(false);
        return;
    }
    wakeFinishedParts(*copy);
    MakeParticleSystemDisableAfterPlay(*copy);
    // One scale for the whole effect, as one renderer draws it all; every part starts together.
    for (engine::ParticleSystem* ps : copy->getComponentsInChildren<engine::ParticleSystem>()) {
        ps->scale = scaleOfVFX;
        ps->play();
    }
}

void VfxManager::MakeParticleSystemDisableAfterPlay(engine::SceneObject& obj) {
    if (engine::ParticleSystem* ps = obj.getComponent<engine::ParticleSystem>()) {
        ps->stopAction = engine::StopAction::Disable;
    }
    engine::Transform& t = obj.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        engine::ParticleSystem* ps = t.child(i).object().getComponent<engine::ParticleSystem>();
        if (!ps) break;
        ps->stopAction = engine::StopAction::Disable;
    }
}

}  // namespace game
