/*
 * Ties one effect object to two game events: a completed level requests a sound cue and activates
 * the object, and the stop event deactivates it.
 */
#include "game/ui/UICameraController.h"

#include "engine/scene/SceneObject.h"
#include "game/core/Events.h"
#include "game/core/SoundCues.h"

namespace game {

void UICameraController::describe(engine::FieldVisitor& v) {
    v.field("_particleConfetiEffect", _particleConfetiEffect);
}

void UICameraController::onEnable() {
    Events::LevelCompletedEvent.add(this, &UICameraController::EnableConfetties);
    Events::StopConfettiesEvent.add(this, &UICameraController::DisableConfetties);
}

// Mirrors onEnable pair for pair, so switching the component off and on again does not leave a
// handler subscribed twice.
void UICameraController::onDisable() {
    Events::LevelCompletedEvent.remove(this, &UICameraController::EnableConfetties);
    Events::StopConfettiesEvent.remove(this, &UICameraController::DisableConfetties);
}

void UICameraController::EnableConfetties() {
    // Requested before the handle is checked, so the cue does not depend on an effect being set.
    SoundCues::play(scene(), "confetti");
    if (engine::SceneObject* confetti = _particleConfetiEffect.get()) confetti->setActive(true);
}

void UICameraController::DisableConfetties() {
    if (engine::SceneObject* confetti = _particleConfetiEffect.get()) confetti->setActive(false);
}

}  // namespace game
