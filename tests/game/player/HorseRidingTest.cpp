// The horse on the shipped level, from a store in which it is bought: mounting with and without a
// load, the mount animation of each jump level, the horse's run following the stick, the hand-over of a
// load at the dismount zone, and the horse's walk home.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/camera/CameraController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/MakeItPlayerAgain.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/LinePositions.h"

using namespace engine;
using game::PlayerStackController;

namespace {

constexpr float kDt = 0.02f;  // one physics step a frame, so "the same step" is "the same frame"

class HorseRidingTest : public gametest::GameWorld {
protected:
    HorseRidingTest() : GameWorld(kDt) {}

    // The chain up to the horse bought, replayed as the level loads; `jump` is the saved jump level
    // ("" leaves it unsaved).
    void load(const std::string& jump = "1") {
        openLevels();
        for (const char* zone : {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse"})
            game::SavedProgress::mark(game::SaveKeys::buyZone(zone));
        if (!jump.empty()) game::SavedProgress::set(game::SaveKeys::jump, jump);
        scenes->loadSceneNow(0);
        for (int i = 0; i < 60 || (scene.system<NavWorld>().rebuilding() && i < 600); ++i) scene.frame(kDt);
        cowboy = scene.find("Cowboy");
        rider = scene.find("RidingCowboy");
        horse = scene.find("ParkedHorse");
        zone = scene.find("DismountZone");
        stick = scene.find("Controls/Joystick")->getComponent<Joystick>();
        stack = PlayerStackController::Instance;
        ASSERT_TRUE(cowboy && rider && horse && zone && stick && stack);
        ASSERT_TRUE(horse->activeInHierarchy()) << "the chain did not bring the bought horse out";
        ASSERT_TRUE(horse->getComponent<BoxVolume>()->isTrigger);
    }
    // Walks the cowboy into the parked horse: he is put beside it and pushed into it.
    void mount() {
        cowboy->transform().setPosition(horse->transform().position() + glm::vec3(0, 0, 0.2f));
        for (int i = 0; i < 5 && !rider->activeSelf(); ++i) scene.frame(kDt);
        ASSERT_TRUE(rider->activeSelf());
        run(1.0f);  // the hop into the saddle
    }
    // Puts the rider inside the dismount zone.
    void rideIn() { rider->transform().setPosition(zone->transform().position()); }
    // `n` plain objects stacked on the horse the way a catch stacks an animal.
    std::vector<ObjectRef> loadTheHorse(int n) {
        std::vector<ObjectRef> load;
        for (int i = 0; i < n; ++i) {
            SceneObject& item = scene.createObject("Load" + std::to_string(i), rider);
            item.transform().setPosition(stack->stackPosOnHorse->transform().position());
            stack->Push(item.ref());
            stack->raiseMarker(true);
            load.push_back(item.ref());
        }
        return load;
    }
    float footMarkerHeight() const { return stack->stackPos->transform().localPosition().y; }
    StateMachine* riderMachine() const { return scene.find("RidingCowboy/Rider")->getComponent<StateMachine>(); }
    StateMachine* horseMachine() const { return scene.find("RidingCowboy/Horse")->getComponent<StateMachine>(); }
    game::HorseBuyScript* parked() const { return horse->getComponent<game::HorseBuyScript>(); }

    SceneObject* cowboy = nullptr;
    SceneObject* rider = nullptr;
    SceneObject* horse = nullptr;
    SceneObject* zone = nullptr;
    Joystick* stick = nullptr;
    PlayerStackController* stack = nullptr;
};

TEST_F(HorseRidingTest, ALoadedCowboyCannotMountAndAnEmptyHandedOneSwapsInTheSameStep) {
    load();
    SceneObject& carried = scene.createObject("Carried", cowboy);
    stack->Push(carried.ref());
    cowboy->transform().setPosition(horse->transform().position());
    run(1.0f);
    EXPECT_TRUE(cowboy->activeSelf());
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_TRUE(horse->activeSelf());

    stack->Pop(carried.ref());
    scene.destroy(carried);
    cowboy->transform().setPosition(horse->transform().position() + glm::vec3(2.5f, 0, 0));
    run(0.5f);  // out of the horse, so walking in again is a new meeting
    ASSERT_TRUE(cowboy->activeSelf());
    cowboy->transform().setPosition(horse->transform().position());
    scene.frame(kDt);
    EXPECT_FALSE(cowboy->activeSelf());
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_FALSE(horse->activeSelf());
    EXPECT_TRUE(stack->isHorsePlayer);
    EXPECT_EQ(game::CameraController::instance->player.get(), rider);
    for (game::LinePositions* line : scene.findComponents<game::LinePositions>(true)) EXPECT_EQ(line->pos2.get(), rider);
}

TEST_F(HorseRidingTest, EveryMountPlaysTheAnimationOfTheSavedJumpLevel) {
    const struct {
        std::string saved;
        const char* state;
    } cases[] = {{"", "Mount1"}, {"1", "Mount1"}, {"2", "Mount2"}, {"3", "Mount3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("saved jump \"" + c.saved + "\"");
        freshStore();
        load(c.saved);
        // The upgrade panel writes the key as the level loads; the rider must manage without it too.
        if (c.saved.empty()) store->deleteKey(game::SaveKeys::jump.name);
        cowboy->transform().setPosition(horse->transform().position());
        scene.frame(kDt);
        ASSERT_TRUE(rider->activeSelf());
        scene.frame(kDt);
        EXPECT_TRUE(riderMachine()->isInState(c.state)) << riderMachine()->currentState();
        EXPECT_EQ(game::SavedProgress::get(game::SaveKeys::jump), c.saved.empty() ? "1" : c.saved);
        EXPECT_TRUE(riderMachine()->getBool("onHorse"));
        // Off and on again: the second mount plays it again.
        run(1.0f);
        rideIn();
        run(0.6f);
        ASSERT_FALSE(rider->activeSelf());
        run(12.0f);  // the horse walks home
        ASSERT_FALSE(parked()->isAgentMoving);
        cowboy->transform().setPosition(horse->transform().position());
        scene.frame(kDt);
        ASSERT_TRUE(rider->activeSelf());
        scene.frame(kDt);
        EXPECT_TRUE(riderMachine()->isInState(c.state)) << "second mount: " << riderMachine()->currentState();
        scenes.reset();
    }
}

TEST_F(HorseRidingTest, TheHorseRunsWhileTheStickIsPushedAndKeepsItsGaitWhileTheRiderIsHeld) {
    load();
    mount();
    StateMachine* gait = horseMachine();
    EXPECT_FALSE(gait->getBool("isRunning"));
    stick->setExternalAxes(1.0f, 0.0f, AxisSource::Bot);
    scene.frame(kDt);
    EXPECT_TRUE(gait->getBool("isRunning"));
    stick->setExternalAxes(0.0f, 0.0f, AxisSource::Bot);
    scene.frame(kDt);
    EXPECT_FALSE(gait->getBool("isRunning"));
    stick->setExternalAxes(0.0f, 1.0f, AxisSource::Bot);
    scene.frame(kDt);
    ASSERT_TRUE(gait->getBool("isRunning"));
    rider->getComponent<game::PlayerMovement>()->setEnabled(false);
    stick->setExternalAxes(0.0f, 0.0f, AxisSource::Bot);
    run(0.5f);
    EXPECT_TRUE(gait->getBool("isRunning"));
    // The cowboy on foot has no horse to drive.
    EXPECT_EQ(cowboy->getComponent<game::PlayerMovement>()->horseController.get(), nullptr);
}

TEST_F(HorseRidingTest, ThreeAnimalsLandOnTheCowboyTopFirstWhileHeStaysUntaggedUntilTheLastFlightStarts) {
    load();
    mount();
    const float restingHeight = footMarkerHeight();
    const std::vector<ObjectRef> load3 = loadTheHorse(3);
    rideIn();
    scene.frame(kDt);
    ASSERT_TRUE(cowboy->compareTag("Untagged"));
    // Something else in the zone halfway through changes nothing: the cowboy on foot (he lands in it)
    // and a volume of another kind.
    SceneObject& stray = scene.createObject("Stray");
    stray.setTag("animal");
    stray.addComponent<SphereVolume>().radius = 0.5f;
    stray.transform().setPosition(zone->transform().position() + glm::vec3(0, 0.5f, 0));
    // The tag comes back only once the last of the list (the bottom one) is on its way, and then at once.
    const auto handedOver = [&] {
        int n = 0;
        for (const ObjectRef& item : load3) n += item->transform().parent() == &cowboy->transform();
        return n;
    };
    int framesUntilTagged = 0;
    int framesAllHandedUntagged = 0;
    for (; framesUntilTagged < 200 && !cowboy->compareTag("Player"); ++framesUntilTagged) {
        scene.frame(kDt);
        if (cowboy->compareTag("Player")) break;
        framesAllHandedUntagged += handedOver() == 3;
    }
    EXPECT_GT(framesUntilTagged, 20);  // untagged through the hop off and the swap at 0.43 s
    EXPECT_LE(framesAllHandedUntagged, 1);
    EXPECT_EQ(handedOver(), 3);
    ASSERT_TRUE(cowboy->compareTag("Player"));
    for (const ObjectRef& item : load3) EXPECT_EQ(item->transform().parent(), &cowboy->transform());
    run(0.6f);
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_TRUE(cowboy->activeSelf());
    EXPECT_FALSE(stack->isHorsePlayer);
    EXPECT_EQ(game::CameraController::instance->player.get(), cowboy);
    // Third, second, first: the one stacked last on the horse is now at the bottom.
    EXPECT_LT(load3[2]->transform().position().y, load3[1]->transform().position().y);
    EXPECT_LT(load3[1]->transform().position().y, load3[0]->transform().position().y);
    EXPECT_NEAR(footMarkerHeight(), restingHeight + 3 * stack->playerYIncrementValue, 1e-4f);
    EXPECT_EQ(stack->itemsOnPlayer.size(), 3u);
    // Walking out of the zone with them on his back leaves the marker on top of them.
    cowboy->transform().setPosition(zone->transform().position() + glm::vec3(6, 0, 0));
    run(0.3f);
    EXPECT_NEAR(footMarkerHeight(), restingHeight + 3 * stack->playerYIncrementValue, 1e-4f);
}

// An animal that lands on the horse after the rider entered the zone (a catch finishing during the hop
// off) is handed over with the rest; left on the rider switched off, it would sit on the stack for good.
TEST_F(HorseRidingTest, WhatLandsOnTheHorseDuringTheHopOffIsHandedOverToo) {
    for (const int before : {0, 2}) {
        SCOPED_TRACE(std::to_string(before) + " on the horse on riding in");
        load();
        mount();
        const std::vector<ObjectRef> first = loadTheHorse(before);
        rideIn();
        run(0.2f);  // inside the 0.43 s before the swap
        ASSERT_TRUE(rider->activeSelf());
        const std::vector<ObjectRef> late = loadTheHorse(1);
        run(0.8f);
        ASSERT_FALSE(rider->activeSelf());
        EXPECT_TRUE(cowboy->compareTag("Player"));
        for (const std::vector<ObjectRef>* items : {&first, &late})
            for (const ObjectRef& item : *items) EXPECT_EQ(item->transform().parent(), &cowboy->transform());
        EXPECT_EQ(stack->itemsOnPlayer.size(), static_cast<std::size_t>(before + 1));
    }
}

TEST_F(HorseRidingTest, RidingInEmptySwapsAtOnceAndTheHorseCannotBeMountedUntilItIsHome) {
    load();
    const glm::vec3 home = scene.find("HorseParking")->transform().position();
    mount();
    rider->transform().setPosition(zone->transform().position() + glm::vec3(0, 0, 6));
    run(0.3f);
    const float restingHeight = footMarkerHeight();
    rideIn();
    run(0.8f);  // the swap at 0.43 s, the walk home 0.2 s later
    ASSERT_FALSE(rider->activeSelf());
    EXPECT_TRUE(cowboy->compareTag("Player"));
    EXPECT_TRUE(parked()->isAgentMoving);
    EXPECT_FALSE(horse->getComponent<BoxVolume>()->enabled());
    EXPECT_NEAR(footMarkerHeight(), restingHeight, 1e-4f);
    // Walking into the horse on its way home does nothing.
    for (int i = 0; i < 30; ++i) {
        cowboy->transform().setPosition(horse->transform().position());
        scene.frame(kDt);
    }
    EXPECT_TRUE(cowboy->activeSelf());
    EXPECT_FALSE(rider->activeSelf());
    cowboy->transform().setPosition(zone->transform().position());
    for (int i = 0; i < 50 * 30 && parked()->isAgentMoving; ++i) {
        EXPECT_FALSE(horse->getComponent<BoxVolume>()->enabled());
        scene.frame(kDt);
    }
    ASSERT_FALSE(parked()->isAgentMoving);
    EXPECT_TRUE(horse->getComponent<BoxVolume>()->enabled());
    EXPECT_LT(glm::distance(horse->transform().position(), home), 0.8f);
    EXPECT_LT(glm::distance(rider->transform().position(), horse->transform().position()), 1e-3f);
    mount();
    EXPECT_TRUE(stack->isHorsePlayer);
}

// A catch under way when the cowboy changes is let go on both sides: the animal is no longer held by
// the cowboy switched off, and the lasso that was swinging is idle, full speed, when he comes back.
TEST_F(HorseRidingTest, ACatchUnderWayIsCutCleanlyOnMountingAndOnDismounting) {
    load();
    const auto catchBeside = [&](SceneObject& player) {
        SceneObject* sheep = scene.instantiate(templateAt("templates/animals/sheep.json"),
                                               player.transform().position() + glm::vec3(0, 0, 1.5f));
        EXPECT_NE(sheep, nullptr);
        auto* animal = sheep ? sheep->getComponent<game::AnimalController>() : nullptr;
        for (int i = 0; i < 50 && animal && !animal->IsBeingCaught(); ++i) {
            sheep->transform().setPosition(player.transform().position() + glm::vec3(0, 0, 1.5f));
            scene.frame(kDt);
        }
        EXPECT_TRUE(animal && animal->IsBeingCaught());
        return animal;
    };
    const auto idle = [](SceneObject& player) {
        auto* lasso = player.getComponentInChildren<game::AnimalCatcher>(true);
        EXPECT_TRUE(lasso->oneTime && lasso->alreadyIn);
        EXPECT_FALSE(lasso->kement->activeSelf());
        EXPECT_EQ(player.getComponent<game::PlayerMovement>()->speedSlower, 1.0f);
    };
    cowboy->transform().setPosition(horse->transform().position() + glm::vec3(3, 0, 0));
    run(0.3f);
    game::AnimalController* first = catchBeside(*cowboy);
    ASSERT_NE(first, nullptr);
    mount();
    // The rider, in the saddle beside it, may rope it himself; the cowboy switched off holds it no more.
    if (first->IsBeingCaught()) {
        EXPECT_EQ(first->targetPlayer.get(), rider);
    }
    idle(*cowboy);

    rider->transform().setPosition(zone->transform().position() + glm::vec3(0, 0, 8));
    run(0.3f);
    game::AnimalController* second = catchBeside(*rider);
    ASSERT_NE(second, nullptr);
    rideIn();
    second->transform().setPosition(zone->transform().position() + glm::vec3(0, 0, 1.5f));
    run(0.6f);
    ASSERT_FALSE(rider->activeSelf());
    // The cowboy on foot, standing beside it, may rope it himself at once; the rider switched off never.
    if (second->IsBeingCaught()) {
        EXPECT_EQ(second->targetPlayer.get(), cowboy);
    }
    EXPECT_NE(second->targetPlayer.get(), rider);
    idle(*rider);
}

TEST_F(HorseRidingTest, TheCowboyOnFootInTheZoneChangesNothing) {
    load();
    const float restingHeight = footMarkerHeight();
    cowboy->transform().setPosition(zone->transform().position());
    run(1.0f);
    cowboy->transform().setPosition(zone->transform().position() + glm::vec3(6, 0, 0));
    run(1.0f);
    EXPECT_TRUE(cowboy->activeSelf());
    EXPECT_TRUE(cowboy->compareTag("Player"));
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_TRUE(horse->activeSelf());
    EXPECT_FALSE(parked()->isAgentMoving);
    EXPECT_NEAR(footMarkerHeight(), restingHeight, 1e-4f);
}

}  // namespace
