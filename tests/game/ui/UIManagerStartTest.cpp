// The interface layer from its creation to the start of the first level: the saved progress it writes
// and reads, the level it loads, the start bonus, the moment the level counts as started, and the one
// instance that survives.
#include <gtest/gtest.h>

#include "InterfaceWorld.h"
#include "engine/time/FrameLoop.h"

using namespace uimanager_test;
using game::UIManager;

namespace {

TEST(InterfaceStart, AFirstRunWritesTheDefaultsShowsLevelOneAndStartsWithTen) {
    InterfaceWorld w(3);
    UIManager& ui = w.makeInterface();
    // Everything up to the next frame is checked right after creation, so the defaults are already
    // written and the texts set before any frame has run.
    EXPECT_EQ(UIManager::Instance, &ui);
    EXPECT_TRUE(ui.object().persistent());
    EXPECT_EQ(InterfaceWorld::text(ui.levelText), "Level 1");
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "0");
    // The fallback of -1 tells a missing key from a stored value, which matters most for the keys
    // whose default is 0.
    EXPECT_EQ(w.store->getInt("currentLevelRank", -1), 600);
    EXPECT_EQ(w.store->getInt("Sound", -1), 1);
    EXPECT_EQ(w.store->getInt("Vibration", -1), 1);
    EXPECT_EQ(w.store->getInt("Level", -1), 0);
    EXPECT_EQ(w.store->getInt("LoopCount", -1), 0);
    EXPECT_FALSE(w.store->has("Score")) << "the balance is read as 0, not written, until it changes";
    EXPECT_TRUE(ui.isSoundEnabled);
    EXPECT_TRUE(ui.isVibrationEnabled);
    EXPECT_EQ(ui.currentLevel, 0);
    EXPECT_EQ(ui.loopCount, 0);

    // This frame brings the start money, the second level text and the first load, none of which
    // was there after creation alone.
    w.frames(1);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "10");
    EXPECT_FLOAT_EQ(ui.inGameScore, 10.0f);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score", -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(ui.score, 0.0f) << "nothing is banked before a level is completed";
    // levelTxt and levelText are two different texts: this one shows the player's own level, the
    // other one the number of the scene level.
    EXPECT_EQ(InterfaceWorld::text(ui.levelTxt), "2") << "the player level a new player has";
    EXPECT_EQ(w.loads, std::vector<int>{0});

    w.seconds(2.0f);
    for (float s : InterfaceWorld::childScales(ui.menu)) EXPECT_FLOAT_EQ(s, 0.0f) << "the start menu is put away";
    EXPECT_EQ(w.loads, std::vector<int>{0}) << "loaded once";
}

TEST(InterfaceStart, WhatEarlierRunsSavedIsWhatItStartsFrom) {
    InterfaceWorld w(3);
    // The values differ from the defaults of a first run, so a setting that was ignored or
    // overwritten would show.
    w.store->setFloat("Score", 20.0f);
    w.store->setInt("Level", 6);
    w.store->setInt("LoopCount", 2);
    w.store->setInt("Sound", 0);
    w.store->setInt("Vibration", 0);
    w.store->setInt("currentLevelRank", 321);
    w.store->setInt("gameLevel", 5);
    UIManager& ui = w.makeInterface();
    // The saved level counts from 0 and the text from 1, so 6 reads as 7 although there are only
    // three scenes.
    EXPECT_EQ(InterfaceWorld::text(ui.levelText), "Level 7") << "the scene level keeps counting past the build list";
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "20");
    EXPECT_EQ(ui.loopCount, 2);
    EXPECT_FALSE(ui.isSoundEnabled);
    EXPECT_FALSE(ui.isVibrationEnabled);
    EXPECT_EQ(w.store->getInt("currentLevelRank"), 321) << "present keys are not overwritten";

    w.frames(1);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "30") << "the start bonus comes on top of the saved balance";
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 30.0f);
    // Comes from the gameLevel key and is independent of the saved scene level of 6.
    EXPECT_EQ(InterfaceWorld::text(ui.levelTxt), "5");
    // The icons follow the saved switches once the first level stands.
    EXPECT_EQ(ui.soundField->sprite, "speaker-off");
    EXPECT_EQ(ui.vibrationField->sprite, "vibration-off");
    ASSERT_NE(w.listener(), nullptr);
    EXPECT_FALSE(w.listener()->enabled()) << "the first level is silent when sound was switched off";
}

TEST(InterfaceStart, TheSavedLevelModuloTheBuildListIsLoadedAtTheEndOfTheFirstFrame) {
    struct Case {
        int savedLevel;
        int loaded;
    };
    // With three scenes, 4 leaves 1 and 8 leaves 2. The remainder operator would give -1 for -1,
    // so a negative level has to be wrapped up to 2.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{4, 1}, Case{8, 2}, Case{-1, 2}}) {
        InterfaceWorld w(3);
        w.store->setInt("Level", c.savedLevel);
        w.makeInterface();
        bool pendingDuringFrame = false;
        // Starts at -2 because -1 is the real answer while no scene is loaded. If the hook never
        // ran, the check for -1 would fail instead of passing by accident.
        int activeDuringFrame = -2;
        w.scene.loop().addHook(engine::FrameStage::Presentation, "probe", [&](float) {
            pendingDuringFrame = w.scenes->loadPending();
            activeDuringFrame = w.scenes->activeSceneIndex();
        });
        EXPECT_EQ(w.scenes->activeSceneIndex(), -1) << c.savedLevel << ": nothing before the first frame";
        w.frames(1);
        // The hook writes to variables of this loop pass, so it is taken out before they go out of
        // scope.
        w.scene.loop().removeHook("probe");
        EXPECT_TRUE(pendingDuringFrame) << c.savedLevel;
        EXPECT_EQ(activeDuringFrame, -1) << c.savedLevel << ": the load waits for the end of the frame";
        EXPECT_EQ(w.scenes->activeSceneIndex(), c.loaded) << c.savedLevel;
        EXPECT_EQ(w.loads, std::vector<int>{c.loaded}) << c.savedLevel;
        EXPECT_NE(w.scene.find("Level" + std::to_string(c.loaded)), nullptr) << c.savedLevel;
        EXPECT_NE(w.scene.find("Interface"), nullptr) << c.savedLevel << ": the interface layer outlives the load";
    }
}

TEST(InterfaceStart, TheLevelStartsHalfASecondOfRealTimeAfterStartWhateverTheTimeScale) {
    // If the wait followed scaled time, it would last one second of real time at 0.5 and a quarter
    // of a second at 2, and both fall outside the accepted range.
    for (const float timeScale : {0.5f, 2.0f}) {
        InterfaceWorld w(3);
        EventCount started(game::Events::LevelStartedEvent);
        UIManager& ui = w.makeInterface();
        w.scene.clock().setTimeScale(timeScale);
        w.frames(1);  // the interface layer starts in this frame
        const double start = w.scene.clock().realTime();
        // A negative value means that the event has not come yet and keeps the loop going. The
        // limit of 100 frames ends the test if it never comes, and the check for at least half a
        // second then fails.
        double raisedAfter = -1.0;
        for (int i = 0; i < 100 && raisedAfter < 0.0; ++i) {
            EXPECT_FALSE(ui.isGameStart) << timeScale;
            w.scene.frame(0.05);
            if (started.count > 0) raisedAfter = w.scene.clock().realTime() - start;
        }
        // Frames are 0.05 seconds long, so the tenth one reaches 0.5. The small tolerance absorbs
        // rounding in the summed time.
        EXPECT_GE(raisedAfter, 0.5 - 1e-6) << timeScale;
        EXPECT_LT(raisedAfter, 0.55 - 1e-6) << timeScale << ": on the first frame the half second is up";
        EXPECT_TRUE(ui.isGameStart) << timeScale;
        EXPECT_EQ(started.count, 1) << timeScale;
        w.seconds(2.0f);
        EXPECT_EQ(started.count, 1) << timeScale << ": once";
    }
}

TEST(InterfaceStart, ALaterInterfaceLayerRemovesItsOwnObjectAndLeavesTheFirstInCharge) {
    InterfaceWorld w(3);
    EventCount started(game::Events::LevelStartedEvent);
    UIManager& first = w.makeInterface();
    w.frames(1);
    const engine::ObjectRef firstObject(&first.object());

    UIManager& second = w.makeInterface({}, "Interface2");
    const engine::ObjectRef secondObject(&second.object());
    // The second layer is marked as destroyed during its creation, but its object can still be
    // asked here because no frame has run. Its reference turns false only after the frames below.
    EXPECT_TRUE(second.object().destroyed());
    EXPECT_FALSE(second.object().persistent());
    EXPECT_EQ(UIManager::Instance, &first);
    w.seconds(1.0f);
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(firstObject);
    EXPECT_EQ(UIManager::Instance, &first);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 10.0f) << "the start bonus was given once";
    EXPECT_EQ(w.loads, std::vector<int>{0}) << "the level was loaded once";
    EXPECT_EQ(started.count, 1);

    // Once the layer in charge is gone, Instance must be cleared, or it would point to a destroyed
    // object.
    w.scene.destroy(first.object());
    w.frames(1);
    EXPECT_EQ(UIManager::Instance, nullptr);
}

TEST(InterfaceStart, AnInterfaceLayerInALevelLoadedLaterGoesWithoutTouchingTheLiveOne) {
    std::vector<std::string> levels = InterfaceWorld::plainLevels(3);
    // The leading comma continues the list of objects in the plain level's text, so scene 1 holds
    // its usual content and a second interface layer.
    levels[1] += R"(, { "name": "StrayInterface", "components": [ { "type": "UIManager" } ] })";
    InterfaceWorld w(levels);
    UIManager& ui = w.makeInterface();
    w.frames(1);
    ui.ScoreAdd(5.0f);
    w.scenes->loadSceneNow(1);
    EXPECT_EQ(UIManager::Instance, &ui);
    EXPECT_EQ(w.scene.find("StrayInterface"), nullptr) << "marked for going at once";
    w.seconds(1.0f);
    EXPECT_EQ(UIManager::Instance, &ui);
    // The start money of 10 plus the 5 added above. A second bonus from the stray layer would make
    // it 25.
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 15.0f);
    EXPECT_EQ(w.scenes->activeSceneIndex(), 1) << "the stray one loaded nothing";
}

}  // namespace
