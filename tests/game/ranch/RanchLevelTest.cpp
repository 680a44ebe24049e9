// The first level as shipped: assets/scenes/ranch.json loaded with every component the game registers,
// run frame by frame, with the cowboy steered through the joystick like a player would.

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/SceneManager.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

using namespace engine;
using game::AnimalController;
using game::DropAnimalPlaceTrigger;
using game::Enums;
using game::PlayerStackController;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class RanchLevelTest : public gametest::GameWorld {
protected:
    RanchLevelTest() : GameWorld(kDt) {}
    void SetUp() override {
        openLevels();
        // A player who has bought the first two pens: their zones replay the purchase as the level loads,
        // and the walkable surface takes the fences in over the next frames.
        game::SavedProgress::mark(game::SaveKeys::buyZone("sheep"));
        game::SavedProgress::mark(game::SaveKeys::buyZone("turkey"));
        scenes->loadSceneNow(0);
        for (int i = 0; i < 30 || (scene.system<NavWorld>().rebuilding() && i < 600); ++i) scene.frame(kDt);
        cowboy = scene.find("Cowboy");
        joystick = scene.find("Controls/Joystick")->getComponent<Joystick>();
    }
    // Frames while the added-up time is short of `seconds`, not the world's rounded count: the walks
    // below were timed with this one.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) scene.frame(kDt);
    }
    // Pushes the stick toward a world point: stick up walks toward -x, stick right toward +z.
    void steerToward(const glm::vec3& target) {
        const glm::vec3 d = target - cowboy->transform().position();
        const float length = std::hypot(d.x, d.z);
        if (length < 0.8f) joystick->setExternalAxes(0.0f, 0.0f, AxisSource::Bot);
        else joystick->setExternalAxes(d.z / length, -d.x / length, AxisSource::Bot);
    }
    // The free animal of that kind nearest the cowboy, or null.
    AnimalController* nearestFree(Enums kind) {
        AnimalController* best = nullptr;
        float bestDistance = 1e9f;
        for (AnimalController* a : scene.findComponents<AnimalController>()) {
            if (a->meAnimalType != kind || !a->object().compareTag("animal")) continue;
            const float d = glm::distance(a->transform().position(), cowboy->transform().position());
            if (d < bestDistance) bestDistance = d, best = a;
        }
        return best;
    }
    std::size_t carried() const { return PlayerStackController::Instance->itemsOnPlayer.size(); }

    SceneObject* cowboy = nullptr;
    Joystick* joystick = nullptr;
};

TEST_F(RanchLevelTest, TheLevelIsWiredForCatchingAndPenning) {
    ASSERT_NE(game::GameManager::Instance, nullptr);
    ASSERT_NE(PlayerStackController::Instance, nullptr);
    ASSERT_NE(cowboy, nullptr);
    EXPECT_NE(cowboy->getComponentInChildren<game::AnimalCatcher>(), nullptr);
    EXPECT_NE(PlayerStackController::Instance->stackPos.get(), nullptr);
    run(1.0f);
    EXPECT_EQ(game::GameManager::Instance->spawnPositions.size(), 25u);
    EXPECT_EQ(game::GameManager::Instance->spawnPositions2.size(), 25u);
    auto* sheepPen = scene.find("Pens/SheepPenHolder/SheepPen")->getComponent<DropAnimalPlaceTrigger>();
    auto* turkeyPen = scene.find("Pens/TurkeyPenHolder/TurkeyPen")->getComponent<DropAnimalPlaceTrigger>();
    ASSERT_NE(sheepPen, nullptr);
    ASSERT_NE(turkeyPen, nullptr);
    EXPECT_EQ(sheepPen->AnimalType(), Enums::Sheep);
    EXPECT_EQ(turkeyPen->AnimalType(), Enums::Turkey);
    EXPECT_EQ(sheepPen->dropPosition.size(), 6u);
}

TEST_F(RanchLevelTest, SheepAndTurkeysSpawnInTheirFieldsAndRoam) {
    run(10.0f);
    AnimalController* sheep = nearestFree(Enums::Sheep);
    AnimalController* turkey = nearestFree(Enums::Turkey);
    ASSERT_NE(sheep, nullptr);
    ASSERT_NE(turkey, nullptr);
    EXPECT_GT(sheep->transform().position().z, 15.0f);   // the right-hand fields
    EXPECT_LT(turkey->transform().position().z, -15.0f);  // the left-hand fields
    const glm::vec3 before = sheep->transform().position();
    const ObjectRef watched = sheep->object().ref();
    bool moved = false;
    for (int i = 0; i < 60 * 20 && !moved; ++i) {
        scene.frame(kDt);
        if (SceneObject* s = watched.get()) moved = glm::distance(s->transform().position(), before) > 1.0f;
    }
    EXPECT_TRUE(moved);
}

TEST_F(RanchLevelTest, TheCowboyCatchesASheepInTheFieldAndDropsItInTheSheepPen) {
    run(6.0f);
    auto* pen = scene.find("Pens/SheepPenHolder/SheepPen")->getComponent<DropAnimalPlaceTrigger>();
    auto* spawner = scene.find("Pens/SheepPenHolder/SheepPen")->getComponent<game::AnimalSpawner>();
    ASSERT_NE(nearestFree(Enums::Sheep), nullptr);

    // Out through the door toward the right-hand field, then after the nearest sheep.
    cowboy->transform().setPosition({-12.0f, 0.0f, 20.0f});
    scene.frame(kDt);
    for (int i = 0; i < 60 * 40 && carried() == 0; ++i) {
        if (AnimalController* sheep = nearestFree(Enums::Sheep)) steerToward(sheep->transform().position());
        scene.frame(kDt);
    }
    joystick->setExternalAxes(0.0f, 0.0f, AxisSource::Bot);
    ASSERT_EQ(carried(), 1u);
    const ObjectRef caught = PlayerStackController::Instance->itemsOnPlayer.front();
    run(1.0f);  // the lift onto his back
    EXPECT_EQ(caught->transform().parent(), &cowboy->transform());
    const int outBefore = spawner->numberOfAnimal;

    // Back on the path between the pens, and in through the sheep pen's gate.
    cowboy->transform().setPosition({-6.0f, 0.0f, 0.0f});
    scene.frame(kDt);
    const glm::vec3 inside = scene.find("Pens/SheepPenHolder/SheepPen")->transform().position();
    for (int i = 0; i < 60 * 10 && carried() > 0; ++i) {
        steerToward(inside);
        scene.frame(kDt);
    }
    joystick->setExternalAxes(0.0f, 0.0f, AxisSource::Bot);
    EXPECT_EQ(carried(), 0u);
    ASSERT_EQ(pen->fenchAnimalList.size(), 1u);
    EXPECT_EQ(pen->fenchAnimalList.front(), caught);
    EXPECT_EQ(spawner->numberOfAnimal, outBefore - 1);
    run(1.0f);  // the drop flight onto a spot inside the fence
    const glm::vec3 at = caught->transform().position();
    EXPECT_LT(std::abs(at.x - inside.x), 3.0f);
    EXPECT_LT(std::abs(at.z - inside.z), 3.0f);
}

TEST_F(RanchLevelTest, ThePenFenceStopsTheCowboyWalkingIntoIt) {
    // Walking down the screen at the sheep pen's upper fence (x = -9) stops at the fence.
    cowboy->transform().setPosition({-11.5f, 0.0f, 4.5f});
    scene.frame(kDt);
    for (int i = 0; i < 60 * 3; ++i) {
        joystick->setExternalAxes(0.0f, -1.0f, AxisSource::Bot);  // stick down: toward +x
        scene.frame(kDt);
    }
    EXPECT_LT(cowboy->transform().position().x, -9.0f);  // the fence at x = -9 held him
}

TEST_F(RanchLevelTest, TheSheepPenGateOnThePathLetsTheCowboyIn) {
    // From the path between the pens, straight into the sheep pen through its gate (x -7..-5, z 2.5).
    cowboy->transform().setPosition({-6.0f, 0.0f, 0.0f});
    scene.frame(kDt);
    const glm::vec3 inside = scene.find("Pens/SheepPenHolder/SheepPen")->transform().position();
    for (int i = 0; i < 60 * 3; ++i) {
        steerToward(inside);
        scene.frame(kDt);
    }
    EXPECT_GT(cowboy->transform().position().z, 3.5f);  // past the fence line at z = 2.5
}

TEST_F(RanchLevelTest, AnimalsWalkTheWholeGroundButNotOutOfTheYardPens) {
    NavWorld& nav = scene.system<NavWorld>();
    const glm::vec3 rightField(-18.0f, 0.0f, 32.0f), leftField(-18.0f, 0.0f, -32.0f);
    EXPECT_TRUE(nav.reachable(rightField, leftField));                  // round the pens and through the yard
    EXPECT_TRUE(nav.reachable(rightField, {-6.0f, 0.0f, 0.0f}));        // the path between the pens
    for (const char* name : {"Pens/SheepPenHolder/SheepPen", "Pens/TurkeyPenHolder/TurkeyPen"}) {
        const glm::vec3 inside = scene.find(name)->transform().position();
        EXPECT_TRUE(nav.sampleNearest(inside, 0.5f).has_value()) << name;  // room to stand in the pen
        EXPECT_FALSE(nav.reachable(inside, rightField)) << name;           // but no way out
        EXPECT_FALSE(nav.reachable(inside, {-6.0f, 0.0f, 0.0f})) << name;
    }
}

}  // namespace
