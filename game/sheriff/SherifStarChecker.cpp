#include "game/sheriff/SherifStarChecker.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxVolume.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/camera/CameraController.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerStackController.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {
constexpr float kFlight = 1.2f;       // the star from the head to the socket
constexpr float kTurn = 1.5f;         // the socket turning over, and back
constexpr float kDoorMove = 2.0f;     // the door sinking, and rising
constexpr float kDoorDrop = 7.0f;     // how far the door sinks
constexpr float kAboveHead = 2.0f;    // where the star appears over the player
const glm::vec3 kStarLanded{0.0f, -90.0f, 0.0f};   // the star's world facing when it has landed
const glm::vec3 kSocketTurned{-180.0f, 0.0f, 0.0f};  // the socket's local turn with the door open
}  // namespace

void SherifStarChecker::describe(engine::FieldVisitor& v) {
    v.field("acilacakCollider", acilacakCollider);
    v.field("inecekKapi", inecekKapi);
    v.field("donecekYildiz", donecekYildiz);
    v.field("star", star);
    v.field("vfxAfterStarPlacement", vfxAfterStarPlacement);
    v.field("vfxMagaraGirsi", vfxMagaraGirsi);
}

void SherifStarChecker::onTriggerEnter(engine::Volume& other) {
    PlayerStackController* stack = PlayerStackController::Instance;
    if (!other.object().compareTag(TagManager::PLAYER_TAG) || !stack || !stack->hasSherifStar) return;
    // The star is spent at once, even when the door stands open already: that door then sinks further.
    stack->hasSherifStar = false;
    startRoutine(InstantiateStarAndPutIntoTheCave(other.object().ref()));
    // The view goes to the door for the whole opening: a player who walks on still sees it happen.
    if (CameraController* cameras = CameraController::instance) startRoutine(cameras->CaveDoorZoom());
}

engine::Routine SherifStarChecker::InstantiateStarAndPutIntoTheCave(engine::ObjectRef player) {
    engine::SceneObject* who = player.get();
    engine::SceneObject* socket = donecekYildiz.get();
    if (!who || !socket) co_return;
    engine::SceneObject* flying =
        scene().instantiate(star, who->transform().position() + glm::vec3(0.0f, kAboveHead, 0.0f),
                            glm::quat(1, 0, 0, 0), &who->transform());
    if (!flying) co_return;
    flying->transform().setParent(&socket->transform(), true);
    flying->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    const engine::ObjectRef starRef = flying->ref();
    const glm::quat startRotation = flying->transform().rotation();
    const glm::vec3 startPosition = flying->transform().position();
    const glm::quat landed = engine::angles::fromEuler(kStarLanded);
    // The socket may move while the star flies (the door may be sinking from an earlier star): the
    // flight aims at where it is at each step, so it ends exactly on it.
    co_await engine::timedStep(engine::whileAlive(starRef, donecekYildiz), kFlight, [&](float t) {
        engine::Transform& s = starRef.get()->transform();
        s.setPosition(startPosition + (donecekYildiz.get()->transform().position() - startPosition) * t);
        s.setRotation(glm::slerp(startRotation, landed, t));
    });
    if (engine::SceneObject* landedStar = starRef.get())
        scene().instantiate(vfxAfterStarPlacement, landedStar->transform().position());
    co_await RotateStar();
}

engine::Routine SherifStarChecker::RotateStar() {
    if (engine::SceneObject* socket = donecekYildiz.get()) {
        const glm::quat from = socket->transform().localRotation();
        const glm::quat to = engine::angles::fromEuler(kSocketTurned);
        co_await engine::timedStep(engine::whileAlive(donecekYildiz), kTurn, [&](float t) {
            donecekYildiz.get()->transform().setLocalRotation(glm::slerp(from, to, t));
        });
    }
    ShowEntrance(true);
    co_await GoDownDoor();
}

engine::Routine SherifStarChecker::GoDownDoor() {
    co_await MoveDoor(-kDoorDrop);
    SetWayInOpen(true);
}

engine::Routine SherifStarChecker::BackToFirst() {
    co_await MoveDoor(kDoorDrop);
    // Only a risen door closes the way in: until then the player could still see the gap.
    SetWayInOpen(false);
    if (engine::SceneObject* socket = donecekYildiz.get()) {
        const glm::quat from = socket->transform().localRotation();
        co_await engine::timedStep(engine::whileAlive(donecekYildiz), kTurn, [&](float t) {
            donecekYildiz.get()->transform().setLocalRotation(glm::slerp(from, glm::quat(1, 0, 0, 0), t));
        });
    }
    ShowEntrance(false);
}

engine::Routine SherifStarChecker::MoveDoor(float dy) {
    engine::SceneObject* door = inecekKapi.get();
    if (!door) co_return;
    SoundCues::playAt(scene(), "caveDoor", door->transform().position());
    // From wherever the door stands now, so a second star sinks it further and a close after it
    // raises it by one step only.
    const glm::vec3 from = door->transform().position();
    const glm::vec3 to = from + glm::vec3(0.0f, dy, 0.0f);
    co_await engine::timedStep(engine::whileAlive(inecekKapi), kDoorMove, [&](float t) {
        inecekKapi.get()->transform().setPosition(from + (to - from) * t);
    });
}

void SherifStarChecker::SetWayInOpen(bool open) {
    if (engine::SceneObject* wayIn = acilacakCollider.get())
        if (auto* volume = wayIn->getComponent<engine::BoxVolume>()) volume->setEnabled(open);
}

void SherifStarChecker::ShowEntrance(bool shown) {
    if (engine::SceneObject* effect = vfxMagaraGirsi.get()) effect->setActive(shown);
}

}  // namespace game
