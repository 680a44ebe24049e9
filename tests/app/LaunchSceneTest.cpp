// The game as it launches: the launch scene's interface layer and bootstrap over the real assets,
// the saved level they load, and the move to the second level through the panels' own buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/platform/AudioListener.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/animals/AnimalController.h"
#include "game/core/GameManager.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/ui/UIManager.h"
#include "tests/app/DebugCompletion.h"

namespace {

// One frame at sixty a second, the step for every frame these tests drive themselves. Time here is
// simulated: ten seconds is 600 calls of frame(), however long they take to run.
constexpr float kDt = 1.0f / 60.0f;

// Each test gets a store in memory and a session that is built but not started. A test first
// writes the saved values it wants into the store, then calls startAndSettle, and only then reads
// the interface; values meant to shape the start must be in place before that call.
class LaunchScene : public ::testing::Test {
protected:
    LaunchScene() { session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 11); }
    engine::Scene& scene() { return session->scene(); }
    // Steps whole frames until the summed time reaches `seconds`, so run(kDt) is exactly one frame
    // and run(0) none. The sum is in floats, so a long run may come out a frame off the exact
    // quotient; don't rest a check on an exact frame count.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) scene().frame(kDt);
    }
    // A missing object or label comes back as a text naming the path, so a comparison fails with a
    // readable message instead of a null dereference.
    std::string textAt(const char* path) {
        engine::SceneObject* o = scene().find(path);
        engine::Label* label = o ? o->getComponent<engine::Label>() : nullptr;
        return label ? label->text : std::string("<no label at ") + path + ">";
    }
    // False covers three cases: no object at the path, no Button on it, or a button whose own
    // click() returned false.
    bool click(const char* path) {
        engine::SceneObject* o = scene().find(path);
        engine::Button* button = o ? o->getComponent<engine::Button>() : nullptr;
        return button && button->click();
    }
    // Every spawn point the bootstrap holds is alive; at least `least` a side.
    static testing::AssertionResult liveSpawnPoints(std::size_t least) {
        const game::GameManager* boot = game::GameManager::Instance;
        if (!boot) return testing::AssertionFailure() << "no bootstrap";
        // Both lists must pass on their own: 30 points on one side and 20 on the other fail a
        // `least` of 25.
        for (const auto* list : {&boot->spawnPositions, &boot->spawnPositions2}) {
            if (list->size() < least) return testing::AssertionFailure() << list->size() << " spawn points";
            // The size alone proves little after a level change: the bootstrap outlives the level,
            // so its lists could keep their length while their references point at objects that
            // went with the old one.
            for (const engine::ObjectRef& p : *list) {
                if (!p) return testing::AssertionFailure() << "a spawn point of a level that is gone";
            }
        }
        return testing::AssertionSuccess();
    }

    // The order of these members matters. The store is made first and the attachment refers to it;
    // the session is filled in by the constructor body, when both exist. Destruction runs
    // backwards, so the session goes while the store and its attachment still stand.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
};

TEST_F(LaunchScene, TheSavedLevelLoadsUnderTheInterfaceLayerAndTheHudShowsTheStartBonus) {
    // As many finished levels as the build holds: the first level, the tutorial, is not played again;
    // the loop starts at the second.
    const int finished = static_cast<int>(session->scenes().sceneCount());
    store->setInt("Level", finished);
    session->startAndSettle(kDt);
    ASSERT_EQ(session->scenes().activeSceneIndex(), 1);
    game::UIManager* ui = game::UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->object().name(), "Interface");
    EXPECT_TRUE(ui->object().persistent());
    ASSERT_NE(game::GameManager::Instance, nullptr);
    EXPECT_TRUE(game::GameManager::Instance->object().persistent());
    // No Score was saved, so the amount is the start bonus of 10 alone.
    EXPECT_EQ(textAt("Interface/Hud/Money/Amount"), "10");
    EXPECT_EQ(textAt("Interface/Hud/LevelName/Text"), "Level " + std::to_string(finished + 1));
    EXPECT_EQ(textAt("Interface/Hud/PlayerLevel/Number"), "2");
    EXPECT_EQ(ui->hudScore.get(), scene().find("Interface/Hud/Money/Amount")->getComponent<engine::Label>());

    run(2.0f);
    EXPECT_TRUE(ui->isGameStart);
    // The children are checked one by one, and against exactly zero: a card left at a tiny scale
    // fails.
    for (std::size_t i = 0; i < ui->menu->transform().childCount(); ++i) {
        EXPECT_EQ(ui->menu->transform().child(i).localScale(), glm::vec3(0.0f)) << "the title card is put away";
    }
    EXPECT_TRUE(liveSpawnPoints(25));
}

// The ranch's level and the player's own level stand one above the other: the first reads "Level "
// and its number, the second, the star's bare number, carries a caption of its own right under it.
TEST_F(LaunchScene, TheRanchLevelAndThePlayerLevelEachSayWhatTheyAreAtBothWindowShapes) {
    struct Case {
        int finishedLevels;
        int playerLevel;
        const char* ranchText;
        const char* starText;
    };
    // The ranch text is the number of finished levels plus one, so 6 reads "Level 7"; the star
    // shows the saved player level unchanged. The two numbers differ in every case, so a mix-up
    // shows.
    const Case cases[] = {{0, 2, "Level 1", "2"}, {1, 5, "Level 2", "5"}, {6, 12, "Level 7", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranchText);
        store->setInt("Level", c.finishedLevels);
        store->setInt("gameLevel", c.playerLevel);
        // The new session is built before the assignment destroys the old one, so both exist for a
        // moment. Starting waits until the old one is gone.
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 11);
        session->startAndSettle(kDt);
        EXPECT_EQ(textAt("Interface/Hud/LevelName/Text"), c.ranchText);
        EXPECT_EQ(textAt("Interface/Hud/PlayerLevel/Number"), c.starText);
        EXPECT_EQ(textAt("Interface/Hud/PlayerLevel/Caption/Text"), "YOUR LEVEL");
        for (const glm::vec2 size : {glm::vec2(540.0f, 960.0f), glm::vec2(1280.0f, 720.0f)}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
            scene().system<engine::Display>().setSize(size);
            // The rectangles are read only after a frame has run at the new size.
            run(kDt);
            // A failed lookup is recorded and yields an empty rectangle, so the remaining checks
            // still run. ASSERT_NE can't be used here, as it returns without a value.
            const auto rectOf = [&](const char* path) {
                engine::SceneObject* o = scene().find(path);
                engine::RectLayout* r = o ? o->getComponent<engine::RectLayout>() : nullptr;
                EXPECT_NE(r, nullptr) << path;
                return r ? r->screenRect() : engine::CanvasRect{};
            };
            const engine::CanvasRect star = rectOf("Interface/Hud/PlayerLevel");
            const engine::CanvasRect caption = rectOf("Interface/Hud/PlayerLevel/Caption");
            const engine::CanvasRect ranch = rectOf("Interface/Hud/LevelName");
            // Y grows upwards, so the caption's top edge is compared with the star's bottom edge.
            // For a star 100 high with its bottom at 800, the caption's top must lie above 790 and
            // no higher than 801.
            EXPECT_LE(caption.max.y, star.min.y + 1.0f) << "the caption sits under the star";
            EXPECT_GT(caption.max.y, star.min.y - 0.1f * star.size().y) << "and right under it";
            EXPECT_LT(std::abs(caption.centre().x - star.centre().x), 1.0f) << "centred on it";
            EXPECT_GE(caption.min.x, 0.0f) << "inside the window";
            EXPECT_FALSE(caption.overlaps(ranch));
        }
    }
}

TEST_F(LaunchScene, FinishingAndMovingOnLeadsIntoTheSecondLevelWithTheInterfaceAndBootstrapKept) {
    // The second level's first pen left bought by an earlier pass: moving on enters the level anew.
    store->setInt("valleyTurkey", 1);
    session->startAndSettle(kDt);
    ASSERT_EQ(session->scenes().activeSceneIndex(), 0);
    game::UIManager* ui = game::UIManager::Instance;
    game::GameManager* boot = game::GameManager::Instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(boot, nullptr);
    run(1.0f);
    // The start bonus of 10 plus 32 gives the 42 that the completion card and the next level's
    // balance are checked against.
    ui->ScoreAdd(32.0f);
    EXPECT_EQ(textAt("Interface/Hud/Money/Amount"), "42");

    ASSERT_TRUE(debugtest::completeThroughDebugPanel(*session));
    EXPECT_FLOAT_EQ(ui->score, 42.0f);
    EXPECT_EQ(textAt("Interface/LevelCompleted/Card/Earned"), "42");
    EXPECT_EQ(store->getInt("Level"), 0) << "the next level is saved once it stands";
    run(2.0f);
    ASSERT_TRUE(click("Interface/LevelCompleted/Card/Next"));
    // Gives the load up to ten frames and stops on the frame the second level becomes active, so
    // the animal count below is taken before the level has run on.
    for (int i = 0; i < 10 && session->scenes().activeSceneIndex() != 1; ++i) scene().frame(kDt);
    ASSERT_EQ(session->scenes().activeSceneIndex(), 1);
    EXPECT_EQ(store->getInt("Level"), 1);
    const std::size_t animalsAtLoad = scene().findComponents<game::AnimalController>().size();
    run(1.0f);

    // The same pointers as before the move: the objects were carried over, not replaced by equal
    // ones. The counts below catch a second copy beside them.
    EXPECT_EQ(game::UIManager::Instance, ui);
    EXPECT_EQ(game::GameManager::Instance, boot);
    EXPECT_EQ(scene().findComponents<game::UIManager>(true).size(), 1u);
    EXPECT_EQ(scene().findComponents<game::GameManager>(true).size(), 1u);
    EXPECT_NE(scene().find("Interface"), nullptr);
    EXPECT_NE(scene().find("Bootstrap"), nullptr);
    EXPECT_EQ(textAt("Interface/Hud/LevelName/Text"), "Level 2");
    EXPECT_EQ(textAt("Interface/Hud/Money/Amount"), game::UIManager::NumberText(ui->inGameScore));
    EXPECT_EQ(textAt("Interface/Hud/Money/Amount"), "52") << "the banked 42 and the start money";
    ui->ScoreAdd(7.0f);
    EXPECT_EQ(textAt("Interface/Hud/Money/Amount"), "59");
    // No frame runs between ScoreAdd and this read, so the new balance must reach the store within
    // the call itself.
    EXPECT_FLOAT_EQ(store->getFloat("Score"), 59.0f);

    engine::Camera* camera = engine::Camera::main(scene());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->object().getComponent<engine::AudioListener>(), nullptr);
    EXPECT_TRUE(camera->object().getComponent<engine::AudioListener>()->enabled());

    // The second level fills its fields from its own spawn points, once its first pen is bought again
    // as a player buys it: standing on its zone with the money.
    EXPECT_TRUE(liveSpawnPoints(25));
    EXPECT_FALSE(store->getInt("valleyTurkey", 0)) << "entered anew, the pen is for sale";
    game::BuyAnywhereTrigger* pen = nullptr;
    for (auto* z : scene().findComponents<game::BuyAnywhereTrigger>(true))
        if (z->saveName == "valleyTurkey") pen = z;
    ASSERT_NE(pen, nullptr);
    engine::SceneObject* cowboy = scene().find("Cowboy");
    ASSERT_NE(cowboy, nullptr);
    cowboy->transform().setPosition(pen->transform().position());
    // Waits at most 600 frames, ten simulated seconds, and ends as soon as the purchase is in the
    // store.
    for (int i = 0; i < 10 * 60 && !store->getInt("valleyTurkey", 0); ++i) scene().frame(kDt);
    ASSERT_TRUE(store->getInt("valleyTurkey", 0)) << "the first pen was never paid off";
    run(6.0f);
    // Measured against the count at load, so animals that came with the level can't satisfy it.
    EXPECT_GT(scene().findComponents<game::AnimalController>().size(), animalsAtLoad)
        << "the second level's spawners bring animals";
}

}  // namespace
