// Moving on into a level (NEXT, in any pass through the build list) starts it with its own zones
// unbought, though a pass before left them all saved as bought; the upgrades, the capacity and the money
// come along, and what other levels bought stays saved. A launch opens the level left as it was left:
// part bought, or won with NEXT on offer, also when the game was quit in the frame NEXT was pressed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"
#include "game/shop/LevelGoal.h"
#include "game/ui/UIManager.h"
#include "tests/app/DebugCompletion.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRanch = 0;
constexpr int kValley = 1;
constexpr int kMesa = 2;

using game::SavedProgress;
using game::SaveKeys;

class LevelEnteredAnew : public ::testing::Test {
protected:
    LevelEnteredAnew() {
        game::Events::LevelCompletedEvent.add(this, std::function<void()>([this] { ++completions; }));
    }
    ~LevelEnteredAnew() override {
        session.reset();
        game::Events::LevelCompletedEvent.removeAll(this);
    }

    engine::Scene& scene() { return session->scene(); }
    int active() { return session->scenes().activeSceneIndex(); }
    void launch() {
        session.reset();
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 7);
        session->startAndSettle(kDt);
        run(1.0f);
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) scene().frame(kDt);
    }
    // Frames until `level` stands, then a second of it (a bought part of a chain replays sooner).
    testing::AssertionResult arriveAt(int level) {
        for (int i = 0; i < 10 && active() != level; ++i) scene().frame(kDt);
        if (active() != level) return testing::AssertionFailure() << "level " << active() << " stands, not " << level;
        run(1.0f);
        return testing::AssertionSuccess();
    }
    // Every flag the level standing now keeps of its own: its zones', switched on or not, and its
    // expansion's.
    std::vector<std::string> levelKeys() {
        std::vector<std::string> keys;
        for (const auto* z : scene().findComponents<game::BuyAnywhereTrigger>(true)) keys.push_back(z->saveName);
        for (const auto* z : scene().findComponents<game::BuyAuctionAreae>(true)) keys.push_back(z->saveName);
        for (const auto* z : scene().findComponents<game::BuyExpandArea>(true)) keys.push_back(z->saveName);
        if (const game::ExpandGame* e = game::ExpandGame::instance) keys.push_back(e->saveExpand);
        return keys;
    }
    static int boughtOf(const std::vector<std::string>& keys) {
        int n = 0;
        for (const std::string& k : keys) n += SavedProgress::has(SaveKeys::buyZone(k));
        return n;
    }
    static void buy(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) SavedProgress::mark(SaveKeys::buyZone(k));
    }
    // The level's keys, all saved as bought as a finished pass leaves them; the level loads again with them.
    std::vector<std::string> leaveWon(int level) {
        session->scenes().loadScene(level);
        EXPECT_TRUE(arriveAt(level));
        const std::vector<std::string> keys = levelKeys();
        buy(keys);
        session->scenes().loadScene(level);
        EXPECT_TRUE(arriveAt(level));
        return keys;
    }
    std::string text(const char* path) {
        engine::SceneObject* o = scene().find(path);
        engine::Label* label = o ? o->getComponent<engine::Label>() : nullptr;
        return label ? label->text : std::string("<no label at ") + path + ">";
    }
    bool nextOnOffer() {
        engine::SceneObject* o = scene().find("Interface/Hud/Goal/MoveOn");
        return o && o->activeInHierarchy();
    }
    bool pressNext() {
        engine::SceneObject* o = scene().find("Interface/Hud/Goal/MoveOn");
        engine::Button* b = o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
        return b && b->click();
    }
    // The level standing now is as a player entering it anew finds it.
    void expectFresh(const std::vector<std::string>& keys) {
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(boughtOf(keys), 0) << "no zone of the level saved as bought";
        const game::ExpandGame* expansion = game::ExpandGame::instance;
        ASSERT_NE(expansion, nullptr);
        EXPECT_FALSE(expansion->Expanded()) << "the expansion closed";
        const game::LevelGoal* goal = game::LevelGoal::instance;
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->Bought(), 0);
        EXPECT_FALSE(goal->Met());
        EXPECT_FALSE(goal->WonAtLoad());
        EXPECT_EQ(text("Interface/Hud/Goal/Bar/Count"), "0/" + std::to_string(goal->Total()));
        EXPECT_FALSE(nextOnOffer());
        EXPECT_FALSE(SavedProgress::has(SaveKeys::levelEnteredAnew)) << "the mark goes once the level stands";
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
    int completions = 0;
};

TEST_F(LevelEnteredAnew, TheNextPassFindsEachLevelFreshWithTheUpgradesAndMoneyKept) {
    // A store at the end of a first pass: two levels finished, upgrades bought, every zone of the two
    // levels of the loop saved as bought, one of the tutorial level's too.
    SavedProgress::set(SaveKeys::Level, 2);
    SavedProgress::set(SaveKeys::capacity, 5);
    SavedProgress::set(SaveKeys::upgrade, 1.2f);
    SavedProgress::set(SaveKeys::jump, "3");
    SavedProgress::mark(SaveKeys::jumpingFull);
    SavedProgress::set(SaveKeys::Score, 900.0f);
    SavedProgress::mark(SaveKeys::buyZone("sheep"));
    launch();
    ASSERT_EQ(active(), kMesa);
    const std::vector<std::string> valley = leaveWon(kValley);
    const std::vector<std::string> mesa = leaveWon(kMesa);
    ASSERT_TRUE(game::LevelGoal::instance && game::LevelGoal::instance->WonAtLoad());
    const float banked = game::UIManager::Instance->inGameScore;

    ASSERT_TRUE(pressNext());
    ASSERT_TRUE(arriveAt(kValley)) << "after the last level, the loop's first";
    EXPECT_EQ(SavedProgress::get(SaveKeys::LoopCount), 1);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 3);
    expectFresh(valley);
    EXPECT_EQ(boughtOf(mesa), static_cast<int>(mesa.size())) << "the level not yet replayed keeps its progress";
    EXPECT_TRUE(SavedProgress::has(SaveKeys::buyZone("sheep"))) << "the tutorial level is not replayed";
    EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), 1.2f);
    EXPECT_EQ(SavedProgress::get(SaveKeys::capacity), 5);
    EXPECT_EQ(SavedProgress::get(SaveKeys::jump), "3");
    ASSERT_NE(game::PlayerStackController::Instance, nullptr);
    EXPECT_EQ(game::PlayerStackController::Instance->maxItemsOnPlayer, 5) << "the cowboy carries as many";
    EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::Score), banked + 10.0f) << "the balance and the start money";
    EXPECT_EQ(text("Interface/Hud/Money/Amount"), game::UIManager::NumberText(banked + 10.0f));
    run(5.0f);
    EXPECT_EQ(completions, 0) << "nothing completes by itself on entering";

    // On through the random order of the second pass: with two levels in the loop, the other one.
    ASSERT_TRUE(debugtest::completeThroughDebugPanel(*session));
    run(1.0f);
    game::UIManager::Instance->NextLevel();
    ASSERT_TRUE(arriveAt(kMesa));
    expectFresh(mesa);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 4);
}

TEST_F(LevelEnteredAnew, ALaunchOpensTheLevelAsItWasLeftAndNextStillStartsTheComingOneFresh) {
    // The first level won, and the second left bought from an earlier pass, as a store from before this
    // fix holds it.
    launch();
    ASSERT_EQ(active(), kRanch);
    const std::vector<std::string> mesa = leaveWon(kMesa);
    leaveWon(kRanch);
    ASSERT_TRUE(pressNext());
    ASSERT_TRUE(arriveAt(kValley));
    const std::vector<std::string> valley = levelKeys();
    expectFresh(valley);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 1);

    struct Step {
        const char* what;
        std::size_t bought;  // of the valley's keys, from its first
        bool won;
    };
    const Step steps[] = {
        {"part of the chain bought", 5, false},
        {"the whole chain bought, quit on the completed card", valley.size(), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        buy({valley.begin(), valley.begin() + static_cast<std::ptrdiff_t>(step.bought)});
        launch();
        ASSERT_EQ(active(), kValley);
        EXPECT_EQ(boughtOf(valley), static_cast<int>(step.bought)) << "a launch keeps the level's zones";
        ASSERT_NE(game::LevelGoal::instance, nullptr);
        EXPECT_EQ(game::LevelGoal::instance->WonAtLoad(), step.won);
        EXPECT_EQ(nextOnOffer(), step.won);
    }

    // NEXT pressed, and the game quit in that frame, before the mesa was loaded: the valley again, won.
    ASSERT_TRUE(pressNext());
    launch();
    ASSERT_EQ(active(), kValley);
    EXPECT_EQ(boughtOf(valley), static_cast<int>(valley.size()));
    EXPECT_TRUE(nextOnOffer()) << "still won, with NEXT";
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 1);

    ASSERT_TRUE(pressNext());
    ASSERT_TRUE(arriveAt(kMesa));
    expectFresh(mesa);
    EXPECT_EQ(boughtOf(valley), static_cast<int>(valley.size())) << "the level left keeps its progress";
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 2);
    EXPECT_EQ(completions, 0) << "no level completed again on the way";
}

}  // namespace
