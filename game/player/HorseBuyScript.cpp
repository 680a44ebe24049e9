/*
 * Swaps the walking cowboy for the riding one at the mount and brings the parked horse home after
 * a dismount. onTriggerEnter does the whole swap in one call and ends by switching this object
 * off. MakeItPlayerAgain later places the horse, disables its box volume, starts
 * HorseGoBackToFirstPosition and switches the horse on. That routine sets isAgentMoving, and
 * onTick then watches for the arrival and makes the horse ready to mount again.
 */
#include "game/player/HorseBuyScript.h"

#include "engine/physics/BoxVolume.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {
constexpr float kWalkBackWait = 0.2f;
}  // namespace

void HorseBuyScript::describe(engine::FieldVisitor& v) {
    v.field("horsePlayer", horsePlayer);
    v.field("horsePlayerinPlayer", horsePlayerinPlayer);
    v.field("cameraController", cameraController);
    v.field("horseParkingPosition", horseParkingPosition);
}

void HorseBuyScript::onCreate() {
    agent = object().getComponent<engine::NavAgent>();
    anim = object().getComponentInChildren<engine::StateMachine>(true);
    // Recorded as a local position, so onTick can put the figure back in the same place relative
    // to its parent after each walk home.
    if (engine::SceneObject* figure = horsePlayerinPlayer.get()) firstPositionOfPlayer = figure->transform().localPosition();
}

void HorseBuyScript::onTriggerEnter(engine::Volume& other) {
    engine::SceneObject& cowboy = other.object();
    const PlayerStackController* stack = PlayerStackController::Instance;
    // A single carried animal is enough to refuse the mount.
    if (!cowboy.compareTag(TagManager::PLAYER_TAG) || !stack || !stack->itemsOnPlayer.empty()) return;
    // Only a walking cowboy mounts: the rider himself (he rides in beside a horse walking back) and the
    // hired hand, who bears the same tag, are no riders to be.
    engine::SceneObject* rider = horsePlayer.get();
    if (!rider || &cowboy == rider || !cowboy.getComponent<PlayerMovement>()) return;
    Events::StopCatchingCorotine.raise();
    SoundCues::play(scene(), "mount");
    cowboy.setActive(false);
    // The camera and the tutorial held on to the cowboy just switched off, so both are pointed at
    // the rider.
    if (CameraController* director = cameraController.get()) director->player = rider;
    if (TutorialController* tutorial = TutorialController::instance) tutorial->SetPosition2(rider->ref());
    rider->setActive(true);
    if (PlayerStackController* s = PlayerStackController::Instance) s->HorseStackDefaultPosition();
    object().setActive(false);
}

void HorseBuyScript::onTick(float) {
    // Without this check a horse already parked would run the arrival steps on every tick.
    if (!isAgentMoving) return;
    engine::NavAgent* walker = agent.get();
    // While a path is still being worked out the remaining distance says nothing about arrival, so
    // pending paths are ruled out first.
    if (!walker || walker->pathPending() || walker->remainingDistanceUpTo(walker->stoppingDistance) > walker->stoppingDistance) return;
    // The dismount disabled this volume; enabling it here is what allows the next mount.
    if (auto* volume = object().getComponent<engine::BoxVolume>()) volume->setEnabled(true);
    if (engine::StateMachine* m = anim.get()) m->setBool(TagManager::WALKING_BOOL_ANIM, false);
    // The rider is still switched off and is moved to the horse, so the next mount starts from the
    // parking place.
    if (engine::SceneObject* rider = horsePlayer.get()) rider->transform().setPosition(transform().position());
    transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::SceneObject* figure = horsePlayerinPlayer.get()) figure->transform().setLocalPosition(firstPositionOfPlayer);
    isAgentMoving = false;
}

void HorseBuyScript::SetHorseAgentPosition(glm::vec3 newPos) { transform().setPosition(newPos); }

engine::Routine HorseBuyScript::HorseGoBackToFirstPosition() {
    // The dismount starts this routine just before switching the horse on, so the wait lets the
    // horse be active before its agent gets a destination.
    co_await engine::seconds(kWalkBackWait);
    if (engine::StateMachine* m = anim.get()) m->setBool(TagManager::WALKING_BOOL_ANIM, true);
    if (engine::NavAgent* walker = agent.get())
        if (engine::SceneObject* parking = horseParkingPosition.get()) walker->setDestination(parking->transform().position());
    // Hands over to onTick, which clears the flag on arrival.
    isAgentMoving = true;
}

}  // namespace game
