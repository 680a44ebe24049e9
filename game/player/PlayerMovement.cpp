#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"

namespace game {

namespace {
constexpr float kRunStick = 0.6f;  // the stick this far off centre is a run
}  // namespace

void PlayerMovement::describe(engine::FieldVisitor& v) {
    v.field("anim", anim);
    v.field("speed", speed);
    v.field("_rotationFactorPerFrame", _rotationFactorPerFrame);
    v.field("horseController", horseController);
    v.field("dustPuff", dustPuff);
    v.field("dustEvery", dustEvery);
}

void PlayerMovement::onCreate() {
    // The joystick may sit on the persistent interface layer, switched off for a moment: look everywhere.
    _joystick = scene().findComponent<engine::Joystick>(true);
    _characterController = object().getComponent<engine::CapsuleMover>();
    SavedProgress::ensureDefault(SaveKeys::upgrade);
    upgradeSpeed = SavedProgress::get(SaveKeys::upgrade);
}

void PlayerMovement::onEnable() { Events::OnSpeedUpgraded.add(this, &PlayerMovement::SpeedUpgraded); }

void PlayerMovement::onDisable() { Events::OnSpeedUpgraded.remove(this, &PlayerMovement::SpeedUpgraded); }

void PlayerMovement::onTick(float) { PlayerMovementHandler(); }

void PlayerMovement::SpeedUpgraded() { upgradeSpeed = SavedProgress::get(SaveKeys::upgrade); }

void PlayerMovement::PlayerMovementHandler() {
    const float dt = scene().clock().deltaTime();
    float h = 0.0f;
    float v = 0.0f;
    if (engine::Joystick* stick = _joystick.get()) {
        h = stick->Horizontal();
        v = stick->Vertical();
    }
    // Stick right walks along +z, stick up along −x: the camera looks toward −x.
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    _direction = forward * h - right * v;

    engine::StateMachine* machine = anim.get();
    HorseController* horse = horseController.get();
    if (glm::dot(_direction, _direction) < 1e-10f) {
        if (machine) machine->setBool(TagManager::WALKING_BOOL_ANIM, false);
        if (horse) horse->HorseRunningFalse();
    } else {
        if (machine) machine->setBool(TagManager::WALKING_BOOL_ANIM, true);
        HandleRotation(_direction);
        if (horse) horse->HorseRunningTrue();
    }

    // Rebuilt every frame, so the downward term never accumulates into a fall speed.
    _direction.y -= gravity * dt;
    const float factor = speed * speedSlower * dt * upgradeSpeed;
    const glm::vec3 from = transform().position();
    if (engine::CapsuleMover* mover = _characterController.get()) mover->move(_direction * factor);
    KickUpDust(from, std::sqrt(h * h + v * v));
}

void PlayerMovement::KickUpDust(const glm::vec3& from, float stick) {
    // A stroll or a push against a fence raises nothing; the distance actually covered counts.
    const glm::vec3 moved = transform().position() - from;
    if (stick < kRunStick || dustPuff.empty() || !(dustEvery > 0.0f)) {
        dustRun_ = 0.0f;
        return;
    }
    dustRun_ += std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (dustRun_ < dustEvery) return;
    // The rest carries over, so the puffs keep their spacing at any frame rate.
    dustRun_ = std::fmod(dustRun_, dustEvery);
    scene().instantiate(dustPuff, transform().position());
}

void PlayerMovement::HandleRotation(const glm::vec3& currentMovement) {
    const glm::vec3 flat(currentMovement.x, 0.0f, currentMovement.z);
    if (glm::dot(flat, flat) < 1e-10f) return;
    const glm::quat target = engine::angles::lookRotation(flat);
    const float fraction = std::clamp(_rotationFactorPerFrame * scene().clock().deltaTime(), 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), target, fraction));
}

}  // namespace game
