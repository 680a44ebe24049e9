/*
 * Drives the GameManager component through boot, its delayed gathering of tagged spawn points and
 * the change of level. The fixture places the tagged objects, boots a manager inside a batch and
 * steps the scene in frames of 0.02 s. GameManager::Instance and the events outlive a single
 * scene, so each test ends by destroying its manager and running one more frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/time/RunSettings.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"

using namespace engine;
using game::GameManager;

namespace {

constexpr float kDt = 0.02f;

class GameManagerTest : public ::testing::Test {
protected:
    GameManager& makeBoot(const char* name) {
        scene.beginBatch();
        GameManager& m = scene.createObject(name).addComponent<GameManager>();
        scene.endBatch();
        return m;
    }
    void tagged(const char* tag, int n) {
        for (int i = 0; i < n; ++i) scene.createObject("Point").setTag(tag);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    Scene scene;
};

TEST_F(GameManagerTest, TheFirstInstanceStaysKeptAcrossLoadsAndALaterOneRemovesItself) {
    GameManager& first = makeBoot("Boot");
    EXPECT_EQ(GameManager::Instance, &first);
    EXPECT_TRUE(first.object().persistent());
    EXPECT_EQ(RunSettings::vSyncCount, 0);
    EXPECT_EQ(RunSettings::targetFrameRate, 60);
    EXPECT_FALSE(RunSettings::logEnabled);
    tagged("spawnPos", 2);
    GameManager& second = makeBoot("Boot2");
    // The duplicate is only marked destroyed at this point, so it is looked at before the next
    // frame runs.
    EXPECT_TRUE(second.object().destroyed());
    EXPECT_EQ(GameManager::Instance, &first);
    // Ten frames make 0.2 s, well past the 0.1 s wait, so a duplicate that still gathered points
    // would have done so.
    frames(10);
    EXPECT_EQ(first.spawnPositions.size(), 2u) << "the duplicate did not add to the lists";
    scene.destroy(first.object());
    frames(1);
    EXPECT_EQ(GameManager::Instance, nullptr);
}

TEST_F(GameManagerTest, SpawnPointsArriveAfterATenthOfASecondAndAreCollectedAfreshAtEveryLevelStart) {
    tagged("spawnPos", 25);
    tagged("spawnPos2", 26);
    GameManager& m = makeBoot("Boot");
    frames(5);  // 0.1 s exactly: the wait has just begun its last frame
    EXPECT_TRUE(m.spawnPositions.empty());
    frames(2);
    EXPECT_EQ(m.spawnPositions.size(), 25u);
    EXPECT_EQ(m.spawnPositions2.size(), 26u);
    for (const ObjectRef& p : m.spawnPositions) EXPECT_EQ(p->tag(), "spawnPos");
    game::Events::LevelStartedEvent.raise();  // the first level's start: its points are all still there
    // Still 25, not 50: the list is refilled and not added to.
    EXPECT_EQ(m.spawnPositions.size(), 25u);

    scene.unloadLevelObjects();  // the level goes; a new one with fewer points comes
    EXPECT_TRUE(m.object().persistent());
    tagged("spawnPos", 3);
    game::Events::LevelStartedEvent.raise();
    EXPECT_EQ(m.spawnPositions.size(), 3u);
    // A list is emptied even when the new level has no object with its tag.
    EXPECT_TRUE(m.spawnPositions2.empty());
    scene.destroy(m.object());
    frames(1);
}

}  // namespace
