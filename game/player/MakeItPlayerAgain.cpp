#include "game/player/MakeItPlayerAgain.h"

#include "engine/physics/BoxVolume.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/TimedStep.h"
#include "game/core/Helper.h"
#include "game/core/TagManager.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/PlayerStackController.h"
#include "game/player/PlayerWithHorseController.h"
#include "game/ui/TutorialController.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {
constexpr float kSwapWait = 0.43f;
constexpr float kLandingWait = 0.25f;
constexpr float kLandingTime = 0.09f;
constexpr float kStepWait = 0.01f;
constexpr std::string_view kUntagged = "Untagged";
const glm::vec3 kLandingTurn(0.0f, 90.0f, 180.0f);
}  // namespace

void MakeItPlayerAgain::describe(engine::FieldVisitor& v) {
    v.field("horesePlayer", horesePlayer);
    v.field("normalPlayer", normalPlayer);
    v.field("horseBuySection", horseBuySection);
    v.field("cameraController", cameraController);
    v.field("playerActivatePosition", playerActivatePosition);
}

void MakeItPlayerAgain::onTriggerEnter(engine::Volume& other) {
    engine::SceneObject& rider = other.object();
    if (!rider.compareTag(TagManager::PLAYER_TAG)) return;
    auto* hopper = rider.getComponent<PlayerWithHorseController>();
    const PlayerStackController* stack = PlayerStackController::Instance;
    engine::SceneObject* cowboy = normalPlayer.get();
    if (!hopper || !stack || !cowboy) return;
    itemsOnPlayerTemp = static_cast<int>(stack->itemsOnPlayer.size()) - 1;
    cowboy->setTag(std::string(kUntagged));
    startRoutine(hopper->HopOffFromHorse());
    if (TutorialController* tutorial = TutorialController::instance) tutorial->SetPosition2(cowboy->ref());
    startRoutine(WaitForSecToGoDown());
}

void MakeItPlayerAgain::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    PlayerStackController* stack = PlayerStackController::Instance;
    // Walking out with animals on his back, the marker stands where their landings put it, one slot
    // above the top one; putting it back down would stack the next catch inside them. With nothing
    // carried there is nothing to disagree with, and the marker goes back to its resting place.
    if (stack && stack->itemsOnPlayer.empty()) stack->NormalStackDefaultPosition();
}

engine::Routine MakeItPlayerAgain::WaitForSecToGoDown() {
    co_await engine::seconds(kSwapWait);
    engine::SceneObject* cowboy = normalPlayer.get();
    engine::SceneObject* rider = horesePlayer.get();
    engine::SceneObject* horse = horseBuySection.get();
    if (!cowboy || !rider || !horse) co_return;
    auto* parked = horse->getComponent<HorseBuyScript>();
    if (parked)
        if (engine::SceneObject* figure = parked->horsePlayerinPlayer.get())
            cowboy->transform().setPosition(figure->transform().position());
    if (parked)
        if (engine::SceneObject* spot = playerActivatePosition.get()) parked->SetHorseAgentPosition(spot->transform().position());
    if (auto* volume = horse->getComponent<engine::BoxVolume>()) volume->setEnabled(false);
    if (parked) startRoutine(parked->HorseGoBackToFirstPosition());
    rider->setActive(false);
    cowboy->setActive(true);
    SoundCues::play(scene(), "dismount");
    horse->setActive(true);
    if (CameraController* director = cameraController.get()) director->player = cowboy;
    // Counted again at the swap: a catch that lands on the horse during the hop off would otherwise
    // stay on the rider switched off, held on the stack where no pen can reach it.
    if (const PlayerStackController* stack = PlayerStackController::Instance)
        itemsOnPlayerTemp = static_cast<int>(stack->itemsOnPlayer.size()) - 1;
    startRoutine(CarryAnimalsFromHorseToPlayer2());
}

engine::Routine MakeItPlayerAgain::CarryAnimalsFromHorseToPlayer2() {
    engine::SceneObject* cowboy = normalPlayer.get();
    PlayerStackController* stack = PlayerStackController::Instance;
    if (!cowboy || !stack) co_return;
    if (itemsOnPlayerTemp < 0 || itemsOnPlayerTemp >= static_cast<int>(stack->itemsOnPlayer.size())) {
        cowboy->setTag(std::string(TagManager::PLAYER_TAG));
        co_return;
    }
    const engine::ObjectRef animal = stack->itemsOnPlayer[static_cast<std::size_t>(itemsOnPlayerTemp)];
    if (engine::SceneObject* a = animal.get()) {
        a->setParent(cowboy, true);
        a->setActive(true);
        startRoutine(MovetoMovingObjectWithRising(animal, stack->stackPos, kLandingTime, kLandingTurn));
    }
    --itemsOnPlayerTemp;
    co_await engine::seconds(kStepWait);
    if (engine::SceneObject* c = normalPlayer.get(); itemsOnPlayerTemp < 0) {
        recursiveFinished = true;
        if (c) c->setTag(std::string(TagManager::PLAYER_TAG));
        co_return;
    }
    recursiveFinished = false;
    startRoutine(CarryAnimalsFromHorseToPlayer2());
}

void MakeItPlayerAgain::Stacked_NormalPlayer(engine::SceneObject& animal) {
    // By the animal's own height, as its catch raised the horse marker and a pen will lower this one.
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->raiseMarkerFor(false, animal);
}

engine::Routine MakeItPlayerAgain::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                                engine::ObjectRef stopPos, float duration,
                                                                glm::vec3 rotation) {
    co_await engine::seconds(kLandingWait);
    co_await Helper::RisingFlight(changePositionObject, stopPos, duration, rotation);
    // Raised even for an animal a pen took while it flew: taking it lowered the foot marker already.
    if (engine::SceneObject* animal = changePositionObject.get(); animal && stopPos) Stacked_NormalPlayer(*animal);
}

}  // namespace game
