// The level flow: which scene comes next, completing, failing and restarting a level, the panels and
// the protect panel, and what is saved on the way.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "InterfaceWorld.h"
#include "engine/assets/AssetError.h"
#include "engine/render/ImageStore.h"

using namespace uimanager_test;
using game::UIManager;

namespace {

// An empty list fails on purpose, since all_of alone would be true for a panel without children.
// The comparison is exact, so a panel's animation must land on precisely 0 or 1.
bool allAt(const std::vector<float>& scales, float value) {
    return !scales.empty() && std::all_of(scales.begin(), scales.end(), [value](float s) { return s == value; });
}

TEST(InterfaceNextLevel, ChoosesTheNextSceneLoopsBackAfterTheLastAndCountsTheLoop) {
    struct Case {
        const char* name;
        int scenes;
        int loopStartIndex;
        bool isRandom;
        int savedLoops;
        int active;
        int next;
        int loopsAfter;
    };
    // The columns follow the order of the struct. In the fourth row scene 2 is the last of three,
    // so the loop leads to scene 0 and the saved count goes from 4 to 5. In the fifth row no loop
    // is finished yet, so scene 2 is followed by 3 in spite of the random order.
    const Case cases[] = {
        {"the last scene loops back to the loop start", 3, 1, false, 0, 2, 1, 1},
        {"the first scene moves on", 3, 1, false, 0, 0, 1, 0},
        {"a middle scene moves on", 3, 1, false, 0, 1, 2, 0},
        {"looping back to the very first scene", 3, 0, false, 4, 2, 0, 5},
        {"random order waits for the first loop", 5, 1, true, 0, 2, 3, 0},
        {"random order still loops at the last scene", 5, 1, true, 1, 4, 1, 2},
    };
    for (const Case& c : cases) {
        InterfaceWorld w(c.scenes);
        // The store is filled before the interface is created, because that is when it reads its
        // progress. Each of these levels is below the number of scenes, so the saved number is
        // also the index of the scene that opens.
        w.store->setInt("Level", c.active);
        w.store->setInt("LoopCount", c.savedLoops);
        UIManager& ui = w.makeInterface([&](UIManager& m) {
            m.loopStartIndex = c.loopStartIndex;
            m.isRandom = c.isRandom;
        });
        w.frames(1);
        ASSERT_EQ(w.scenes->activeSceneIndex(), c.active) << c.name;
        // At this point the running balance is 10, the start money. Moving on must give 12 + 10 =
        // 22; building on the running balance instead would give 20.
        ui.score = 12.0f;  // a banked total, to see which number is saved
        ui.NextLevel();
        w.frames(1);
        EXPECT_EQ(w.scenes->activeSceneIndex(), c.next) << c.name;
        EXPECT_EQ(w.loads.back(), c.next) << c.name;
        EXPECT_EQ(ui.loopCount, c.loopsAfter) << c.name;
        EXPECT_EQ(w.store->getInt("LoopCount", -1), c.loopsAfter) << c.name;
        // Whether it looped or moved on, the next level starts with the banked total and the start money,
        // shown and saved alike.
        EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 22.0f) << c.name;
        EXPECT_FLOAT_EQ(ui.inGameScore, 22.0f) << c.name;
        EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "22") << c.name;
    }
}

// The random choice after the first loop, with scenes 0..4 and the loop starting at 1.
TEST(InterfaceNextLevel, ARandomDrawThatHitsTheActiveSceneTakesItsNeighbour) {
    // One scene is enough here, because NextSceneIndex gets the active scene, the number of scenes
    // and the draw as arguments and the test loads none of its answers.
    InterfaceWorld w(1);
    UIManager& ui = w.makeInterface([](UIManager& m) {
        m.loopStartIndex = 1;
        m.isRandom = true;
    });
    struct Case {
        int loopCount;
        int active;
        int draw;
        int next;
    };
    // With five scenes the neighbour of a hit never leaves the list: the last scene, 4, loops back
    // whatever is drawn, so the highest active scene a draw can hit is 3, which gives 4.
    const Case cases[] = {
        {1, 3, 3, 4},  // the draw hits the active scene: the one after it
        {1, 1, 1, 2},
        {1, 2, 4, 4},  // any other draw stands
        {1, 0, 1, 1},  // from before the loop start (a level reached through the debug panel)
        {1, 4, 4, 1},  // the last scene always loops back; the draw is never made there
        {1, 4, 2, 1},
        {0, 2, 4, 3},  // before the first loop the order holds
        {3, 3, 1, 1},
    };
    for (const Case& c : cases) {
        ui.loopCount = c.loopCount;
        EXPECT_EQ(ui.NextSceneIndex(c.active, 5, c.draw), c.next)
            << "loop " << c.loopCount << ", active " << c.active << ", draw " << c.draw;
    }
    ui.isRandom = false;
    ui.loopCount = 1;
    EXPECT_EQ(ui.NextSceneIndex(1, 5, 3), 2) << "ordered when the random choice is off";
}

TEST(InterfaceNextLevel, RandomOrderNeverLoadsTheActiveSceneAgain) {
    InterfaceWorld w(5);
    w.store->setInt("Level", 1);
    // One finished loop is saved so that the random order applies from the first step on.
    w.store->setInt("LoopCount", 1);
    UIManager& ui = w.makeInterface([](UIManager& m) {
        m.loopStartIndex = 1;
        m.isRandom = true;
    });
    w.frames(1);
    std::set<int> reached;
    int jumps = 0, straightToTheLast = 0;
    for (int i = 0; i < 40; ++i) {
        // The scene and the loop count are noted before NextLevel, since both may have changed
        // once the frame has run.
        const int before = w.scenes->activeSceneIndex();
        const int loops = ui.loopCount;
        ui.NextLevel();
        w.frames(1);
        const int after = w.scenes->activeSceneIndex();
        EXPECT_NE(after, before) << "step " << i;
        EXPECT_GE(after, 1) << "step " << i << ": never before the loop start";
        EXPECT_LE(after, 4) << "step " << i;
        EXPECT_EQ(ui.loopCount, loops + (before == 4 ? 1 : 0)) << "step " << i;
        // Counts the steps that do not simply go to the following scene, such as 1 to 3. Steps
        // from scene 4 are left out, because going back to 1 from there is the loop and not a
        // draw.
        jumps += before != 4 && after != before + 1;
        // Arrivals from scene 3 do not count, since a draw of 3 there also leads to 4 through the
        // neighbour rule. Only 1 to 4 and 2 to 4 show that 4 itself was drawn.
        straightToTheLast += before != 3 && after == 4;
        reached.insert(after);
    }
    // The four are scenes 1 to 4. This check and the two after it rest on forty steps; with far
    // fewer, a random run could miss a scene by chance.
    EXPECT_EQ(reached.size(), 4u) << "every scene of the loop comes up";
    EXPECT_GT(jumps, 0) << "the order is really random";
    EXPECT_GT(straightToTheLast, 0) << "the draw reaches the last scene too";
}

// Three levels, the first the tutorial: in order once, then the other two by the random choice, which
// with two levels in the loop must take turns. At every level a new start from the store (the game
// quit and opened again) comes back to the level the player was in, never to the tutorial.
TEST(InterfaceNextLevel, ThreeLevelsPlayTheTutorialOnceThenLoopTheOtherTwoAndAStartReturnsToTheLevelPlayed) {
    InterfaceWorld w(3);
    auto setUp = [](UIManager& m) {
        m.loopStartIndex = 1;
        m.isRandom = true;
    };
    UIManager* ui = &w.makeInterface(setUp);
    w.frames(1);
    // The order is fixed although the choice is random. At scene 1 a draw of 1 hits the active
    // scene and gives 2, and a draw of 2 stands; scene 2 is the last one and loops back to 1.
    const int expected[] = {0, 1, 2, 1, 2, 1, 2, 1};
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("level played " + std::to_string(step + 1));
        ASSERT_EQ(w.scenes->activeSceneIndex(), expected[step]);
        // The count rises on leaving scene 2. Steps 3 and 4 give (3 - 1) / 2 = 1 and (4 - 1) / 2 =
        // 1 in whole numbers, steps 5 and 6 give 2, and step 7 gives 3.
        EXPECT_EQ(ui->loopCount, step < 3 ? 0 : (step - 1) / 2) << "one more after each pass's last level";
        EXPECT_EQ(w.store->getInt("LoopCount", -1), ui->loopCount);
        EXPECT_EQ(ui->SceneIndexOfLevel(w.store->getInt("Level"), 3), expected[step])
            << "a start with this store opens the level being played";
        // LevelCompleted has to come first: it raises the current level, and that number is saved
        // as the level to start from once the scene loaded by NextLevel stands.
        ui->LevelCompleted();
        ui->NextLevel();
        w.frames(1);
    }
}

// Which level a start opens for the saved count of finished levels, three levels, the loop from 1.
TEST(InterfaceNextLevel, AStartPastTheFirstPassOpensALevelOfTheLoop) {
    {
        InterfaceWorld w(3);
        UIManager& ui = w.makeInterface([](UIManager& m) { m.loopStartIndex = 1; });
        const int level[] = {0, 1, 2, 3, 4, 5, 6, -1, -3};
        // Levels 0 to 2 open their own scene. From 3 on only scenes 1 and 2 alternate: 3 gives 1,
        // 4 gives 2, 5 gives 1 again. Negative numbers wrap over all three scenes, so -1 gives 2
        // and -3 gives 0.
        const int index[] = {0, 1, 2, 1, 2, 1, 2, 2, 0};
        for (std::size_t i = 0; i < std::size(level); ++i)
            EXPECT_EQ(ui.SceneIndexOfLevel(level[i], 3), index[i]) << "saved level " << level[i];
        ui.loopStartIndex = 0;
        EXPECT_EQ(ui.SceneIndexOfLevel(4, 3), 1) << "a loop from the first level plays it again";
    }
    // The start itself goes by it.
    InterfaceWorld again(3);
    // A plain remainder would turn 3 into scene 0, the one before the loop. Scene 1 shows that the
    // real start respects loopStartIndex.
    again.store->setInt("Level", 3);
    again.makeInterface([](UIManager& m) { m.loopStartIndex = 1; });
    again.frames(1);
    EXPECT_EQ(again.scenes->activeSceneIndex(), 1);
}

// Each test starts after the first frame, with scene 0 loaded and a balance of 10 from the start
// money, which the expected sums below include.
class InterfaceLevelFlow : public ::testing::Test {
protected:
    InterfaceLevelFlow() : ui(w.makeInterface()) { w.frames(1); }
    ~InterfaceLevelFlow() override = default;

    // The order of the members matters. The interface is made from the world, so the world must be
    // built before the reference, and the journal must exist before the two counters that receive
    // its address. Both counters are set up before the constructor's body runs the first frame.
    InterfaceWorld w{3};
    UIManager& ui;
    std::vector<std::string> journal;
    EventCount completed{game::Events::LevelCompletedEvent, "completed", &journal};
    EventCount stopConfetti{game::Events::StopConfettiesEvent, "stop confetti", &journal};
};

TEST_F(InterfaceLevelFlow, CompletingBanksTheBalanceSavesTheNextLevelOnceItStandsAndShowsThePanel) {
    // The start money of 10 plus 15 makes the 25 that is banked, shown and saved.
    ui.ScoreAdd(15.0f);
    ui.LevelCompleted();
    EXPECT_EQ(completed.count, 1);
    EXPECT_FLOAT_EQ(ui.score, 25.0f);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "25");
    EXPECT_EQ(InterfaceWorld::text(ui.finalScore), "25");
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 25.0f);
    EXPECT_EQ(w.store->getInt("Level"), 0) << "the next level is saved once it stands, not before";
    // The level in memory moves on at once, while the stored one waits for the next scene to
    // stand.
    EXPECT_EQ(ui.currentLevel, 1);
    EXPECT_EQ(InterfaceWorld::text(ui.levelText), "Level 1") << "the level text changes with the next level";
    EXPECT_EQ(w.scenes->activeSceneIndex(), 0) << "nothing loads until the player moves on";
    // Gives the panel time to finish scaling, because allAt accepts only the final values.
    w.seconds(2.0f);
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelCompleted), 1.0f));
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelFailed), 0.0f));

    // The next level starts with the banked total and the start money, saved as the HUD shows it.
    ui.NextLevel();
    w.frames(1);
    EXPECT_EQ(w.scenes->activeSceneIndex(), 1);
    EXPECT_EQ(w.store->getInt("Level"), 1);
    EXPECT_EQ(InterfaceWorld::text(ui.levelText), "Level 2");
    EXPECT_FLOAT_EQ(ui.inGameScore, 35.0f);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "35");
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 35.0f) << "what the HUD shows is what is saved";
    w.seconds(2.0f);
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelCompleted), 0.0f));

    // A second completed level banks the balance that carried the first one's money: counted once.
    ui.ScoreAdd(5.0f);
    ui.LevelCompleted();
    // The balance was 35, so 5 more makes 40. Adding it to the 25 already banked would count the
    // first level's money twice and give 65.
    EXPECT_FLOAT_EQ(ui.score, 40.0f);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 40.0f);
    ui.NextLevel();
    w.frames(1);
    EXPECT_EQ(w.store->getInt("Level"), 2);
}

TEST(InterfaceLevelChange, ANextLevelThatCannotBeLoadedIsNeverSavedAsTheLevelToStartFrom) {
    // The second level names a component type that cannot be created, so it fails while it is
    // being built and not when it is asked for.
    InterfaceWorld w({plainLevel(0), R"({ "name": "Broken", "components": [ { "type": "NoSuchComponent" } ] })"});
    UIManager& ui = w.makeInterface();
    w.frames(1);
    ASSERT_EQ(w.scenes->activeSceneIndex(), 0);
    ui.LevelCompleted();
    ui.NextLevel();
    // NextLevel only requests the load. The error comes out of the frame that carries it out,
    // which is why the frame and not the call is expected to throw.
    EXPECT_THROW(w.frames(1), engine::AssetError) << "the broken level is refused with the loader's error";
    EXPECT_EQ(w.store->getInt("Level", -1), 0) << "the next start opens the level that stood";
    // The first level banked its 10 of start money, and moving on added another 10. The balance is
    // thus saved even though the level number is not.
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 20.0f) << "what was banked stays saved (with the start money)";
}

TEST_F(InterfaceLevelFlow, MovingOnStopsTheConfettiThenStartsTheLevelOnceItStands) {
    EventCount started(game::Events::LevelStartedEvent, "started", &journal);
    bool standing = false;
    // The listener checks the scene at the moment the event is raised: the new level must be
    // active and found by name, and the old one must be gone.
    game::Events::LevelStartedEvent.add(this, std::function<void()>([&] {
        standing = w.scenes->activeSceneIndex() == 1 && w.scene.find("Level1") != nullptr &&
                   w.scene.find("Level0") == nullptr;
    }));
    w.seconds(1.0f);  // past the first level's start
    // Drops what the first level's start recorded, so that the journal and the counter describe
    // only the move to the next level.
    journal.clear();
    started.count = 0;
    ui.NextLevel();
    // No frame has run since NextLevel, so the confetti is stopped within the call itself and the
    // start of the level is still to come.
    EXPECT_EQ(journal, std::vector<std::string>{"stop confetti"});
    w.frames(3);
    // The listener refers to a local variable of this test, while the event lives on after it, so
    // it must be removed before the test returns. The check before this line is an EXPECT, which
    // does not leave the test early on a failure.
    game::Events::LevelStartedEvent.removeAll(this);
    EXPECT_EQ(journal, (std::vector<std::string>{"stop confetti", "started"}));
    EXPECT_EQ(started.count, 1);
    EXPECT_TRUE(standing) << "listeners of the level start find the new level, not the old one";
}

TEST_F(InterfaceLevelFlow, FailingEmptiesTheBalanceWithoutSavingItAndShowsTheBankedTotal) {
    // Three different numbers keep the results apart: 7 is banked, the balance is 10 + 5 = 15 and
    // was saved by ScoreAdd, and the failure sets the balance in memory to 0. The store must keep
    // 15 while the texts show 7.
    ui.score = 7.0f;
    ui.ScoreAdd(5.0f);
    ui.LevelFailed();
    EXPECT_FLOAT_EQ(ui.inGameScore, 0.0f);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 15.0f);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "7");
    EXPECT_EQ(InterfaceWorld::text(ui.finalScore), "7");
    EXPECT_EQ(w.store->getInt("Level"), 0);
    EXPECT_EQ(completed.count, 0);
    w.seconds(2.0f);
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelFailed), 1.0f));
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelCompleted), 0.0f));
}

TEST_F(InterfaceLevelFlow, RestartingReloadsTheActiveSceneAndHidesBothPanels) {
    EventCount started(game::Events::LevelStartedEvent);
    // Scene 2 is loaded directly, so the saved level stays 0 and a restart that went by the saved
    // level instead of the active scene would be noticed.
    w.scenes->loadSceneNow(2);
    // Lets the pending level start go by before the counter is cleared, so that the single start
    // counted later belongs to the restart.
    w.seconds(1.0f);
    started.count = 0;
    // The rebuilt level has the same name, so finding it by name cannot tell old from new. This
    // reference turns false once the old object is gone.
    const engine::ObjectRef oldLevel(w.scene.find("Level2"));
    ui.LevelFailed();
    w.seconds(2.0f);
    ASSERT_TRUE(allAt(InterfaceWorld::childScales(ui.levelFailed), 1.0f));

    ui.RestartLevel();
    w.frames(2);
    EXPECT_EQ(w.scenes->activeSceneIndex(), 2);
    EXPECT_EQ(w.loads.back(), 2);
    EXPECT_FALSE(oldLevel) << "the level was built anew";
    EXPECT_NE(w.scene.find("Level2"), nullptr);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(w.store->getInt("Level"), 0) << "a restart is no finished level";
    w.seconds(2.0f);
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelFailed), 0.0f));
    EXPECT_TRUE(allAt(InterfaceWorld::childScales(ui.levelCompleted), 0.0f));
}

TEST_F(InterfaceLevelFlow, TheProtectPanelBlocksInputForThreeSecondsAfterMovingOnOrRestarting) {
    // Both ways of leaving a level run on one interface. The check at the top of the loop makes
    // sure that the panel of the first pass is gone before the second begins.
    for (const bool restart : {false, true}) {
        ASSERT_FALSE(ui.protectPanel->activeSelf());
        if (restart) ui.RestartLevel();
        else ui.NextLevel();
        EXPECT_TRUE(ui.protectPanel->activeSelf()) << restart;
        // The two waits lie on either side of the limit: after 2.9 seconds the panel must still be
        // up, after 3.1 it must be gone.
        w.seconds(2.9f, 0.05f);
        EXPECT_TRUE(ui.protectPanel->activeSelf()) << restart;
        w.seconds(0.2f, 0.05f);
        EXPECT_FALSE(ui.protectPanel->activeSelf()) << restart;
    }
}

TEST(InterfacePrize, TheCongratulationsPictureComesOnThePlannedLevelsOrInRandomOrder) {
    struct Case {
        const char* name;
        int active;
        int savedLevel;
        bool isRandom;
        bool prize;
    };
    // Completing raises the saved level by one, and that number is compared with the active scene
    // as it is. In the last row 4 becomes 5, which would match scene 2 if it were wrapped over
    // three scenes, but no picture is expected.
    const Case cases[] = {
        {"the next level is the active scene's", 1, 0, false, true},
        {"the next level is another scene's", 0, 0, false, false},
        {"random order always shows one", 0, 0, true, true},
        {"past the build list the level number no longer matches a scene", 2, 4, false, false},
    };
    for (const Case& c : cases) {
        InterfaceWorld w(3);
        w.store->setInt("Level", c.savedLevel);
        engine::ImageStore& images = w.scene.system<engine::ImageStore>();
        // The two pictures differ in both width and height, so the size of the rectangle tells
        // which one was used. The buffers hold four bytes for each pixel.
        images.put("rosette", 64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
        images.put("cup", 16, 48, std::vector<std::uint8_t>(16 * 48 * 4, 255));
        UIManager& ui = w.makeInterface([&](UIManager& m) {
            m.isRandom = c.isRandom;
            m.finishSprites = {"rosette", "cup"};
        });
        w.frames(1);
        // The scene is loaded directly because the rows need a saved level and an active scene
        // that do not belong together, such as level 0 with scene 1.
        w.scenes->loadSceneNow(c.active);
        ui.LevelCompleted();
        EXPECT_EQ(ui.randomHappening, c.isRandom) << c.name;
        const engine::RectLayout* rect = ui.congratsImage->object().getComponent<engine::RectLayout>();
        if (c.prize) {
            const std::string& shown = ui.congratsImage->sprite;
            ASSERT_TRUE(shown == "rosette" || shown == "cup") << c.name << ": " << shown;
            EXPECT_EQ(rect->sizeDelta, shown == "cup" ? glm::vec2(16.0f, 48.0f) : glm::vec2(64.0f, 32.0f))
                << c.name << ": the picture's own size";
        } else {
            EXPECT_EQ(ui.congratsImage->sprite, "") << c.name;
            // Without a prize the rectangle keeps its 200 by 80, which is the size of neither
            // picture.
            EXPECT_EQ(rect->sizeDelta, glm::vec2(200.0f, 80.0f)) << c.name;
        }
    }
}

TEST(InterfacePrize, AnyPictureOfTheListCanComeUp) {
    InterfaceWorld w(3);
    UIManager& ui = w.makeInterface([](UIManager& m) {
        // Random order shows a picture at every completion, so the level number, which rises with
        // each call, does not matter here.
        m.isRandom = true;
        m.finishSprites = {"rosette", "cup", "horseshoe"};
    });
    w.frames(1);
    std::set<std::string> shown;
    // LevelCompleted is repeated without loading anything, since each call draws anew. With an
    // even draw, the chance that one of the three never appears in forty calls is below one in a
    // million.
    for (int i = 0; i < 40; ++i) {
        ui.LevelCompleted();
        shown.insert(ui.congratsImage->sprite);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"rosette", "cup", "horseshoe"}));
}

}  // namespace
