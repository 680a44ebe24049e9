// The first level's goal on the shipped level: it completes the level by itself a moment after the
// last zone is paid for, never before, and only once; the HUD counts the zones and shows the next price;
// a level found won as it loads offers NEXT and pays no reward again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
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
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"
#include "game/shop/LevelGoal.h"
#include "game/ui/UIManager.h"

namespace {

// One frame at 60 per second, so loop bounds such as 5 * 60 count five seconds of game time.
constexpr float kDt = 1.0f / 60.0f;

// Holds a game on an in-memory store and counts completions through the global event. The
// constructor only creates the session; each test starts it with startAndSettle before it looks at
// the scene.
class LevelGoalOnTheFirstLevel : public ::testing::Test {
protected:
    LevelGoalOnTheFirstLevel() {
        // The default member initialisers have run by now, so the store and its attachment already
        // exist when the session is built.
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 7);
        game::Events::LevelCompletedEvent.add(this, std::function<void()>([this] { ++completions; }));
    }
    // The handler captures this and the event outlives the fixture, so it must be unhooked here.
    // The members go afterwards, so nothing raised while the session is torn down reaches the
    // counter.
    ~LevelGoalOnTheFirstLevel() override { game::Events::LevelCompletedEvent.removeAll(this); }

    engine::Scene& scene() { return session->scene(); }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) scene().frame(kDt);
    }
    // A missing object or label gives a text naming the path, so a comparison fails readably
    // instead of dereferencing null.
    std::string text(const char* path) {
        engine::SceneObject* o = scene().find(path);
        engine::Label* label = o ? o->getComponent<engine::Label>() : nullptr;
        return label ? label->text : std::string("<no label at ") + path + ">";
    }
    // A missing object counts as not shown, so an EXPECT_FALSE on this also passes if the path is
    // wrong.
    bool shown(const char* path) {
        engine::SceneObject* o = scene().find(path);
        return o && o->activeInHierarchy();
    }
    // Every key of the level's chain and its expansion, except `keep`; then the level loads again with
    // them bought.
    void buyAllBut(const std::string& keep) {
        // The search includes switched-off objects, since zones later in the chain may not be on
        // yet.
        std::vector<std::string> keys;
        for (auto* z : scene().findComponents<game::BuyAnywhereTrigger>(true)) keys.push_back(z->saveName);
        for (auto* z : scene().findComponents<game::BuyAuctionAreae>(true)) keys.push_back(z->saveName);
        for (auto* z : scene().findComponents<game::BuyExpandArea>(true)) keys.push_back(z->saveName);
        for (const std::string& k : keys)
            if (k != keep) game::SavedProgress::mark(game::SaveKeys::buyZone(k));
        // The expansion has a flag of its own under a different key from the zones, and it is set
        // whatever `keep` is.
        if (game::ExpandGame* e = game::ExpandGame::instance) game::SavedProgress::mark(game::SaveKeys::expansion(e->saveExpand));
        // The marks above only change the store; loading the level again makes it start from them.
        // Pointers taken from the level before this call must be fetched again.
        session->scenes().loadScene(0);
        run(2.0f);  // the bought part of the chain replays itself
    }

    // The order of these members matters: they are destroyed from the last up, so the session goes
    // before the attachment and the store it works on.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
    int completions = 0;
};

TEST_F(LevelGoalOnTheFirstLevel, TheLastZoneBoughtCompletesTheLevelByItselfOnceAndNotBefore) {
    session->startAndSettle(kDt);
    run(1.0f);
    const game::LevelGoal* goal = game::LevelGoal::instance;
    ASSERT_NE(goal, nullptr);
    const int total = goal->Total();
    // Tied to the shipped level: 12 + 1 = 13, so a zone added to or taken from the chain changes
    // this number.
    EXPECT_EQ(total, 13) << "the chain of twelve zones and the auction place";
    EXPECT_TRUE(shown("Interface/Hud/Goal"));
    EXPECT_EQ(text("Interface/Hud/Goal/Bar/Count"), "0/" + std::to_string(total));

    buyAllBut("bear");
    // The reload replaced the level, so the goal found before it is not used again.
    goal = game::LevelGoal::instance;
    ASSERT_NE(goal, nullptr);
    game::BuyAnywhereTrigger* bear = nullptr;
    for (auto* z : scene().findComponents<game::BuyAnywhereTrigger>(true))
        if (z->saveName == "bear") bear = z;
    ASSERT_NE(bear, nullptr);
    ASSERT_TRUE(bear->object().activeInHierarchy()) << "the last zone is for sale";
    // With 13 zones and one held back this reads "12/13".
    EXPECT_EQ(text("Interface/Hud/Goal/Bar/Count"), std::to_string(total - 1) + "/" + std::to_string(total));
    EXPECT_EQ(text("Interface/Hud/Goal/Next"), "Next " + std::to_string(bear->MoneyForBuy));
    run(5.0f);
    EXPECT_EQ(completions, 0) << "one zone short of the goal";
    EXPECT_FALSE(shown("Interface/Hud/Goal/MoveOn"));

    // Paid for as a player pays: standing on it with the money.
    game::UIManager::Instance->ScoreAdd(static_cast<float>(bear->value) + 100.0f);
    engine::SceneObject* cowboy = scene().find("Cowboy");
    ASSERT_NE(cowboy, nullptr);
    // He is put straight onto the zone, so the wait below covers only the paying and not a walk.
    cowboy->transform().setPosition(bear->transform().position());
    double boughtAt = -1.0;
    // At most 3600 frames, a minute of game time; the negative boughtAt means not bought yet.
    for (int i = 0; i < 60 * 60 && boughtAt < 0.0; ++i) {
        scene().frame(kDt);
        if (game::SavedProgress::has(game::SaveKeys::buyZone("bear"))) boughtAt = scene().clock().time();
        // Checked after the flag is read, so the frame of the purchase itself must not complete
        // the level either.
        ASSERT_EQ(completions, 0) << "completed while the last zone was still being paid for";
    }
    ASSERT_GE(boughtAt, 0.0) << "the last zone was never paid off";
    double completedAt = -1.0;
    for (int i = 0; i < 10 * 60 && completedAt < 0.0; ++i) {
        scene().frame(kDt);
        if (completions > 0) completedAt = scene().clock().time();
    }
    ASSERT_GE(completedAt, 0.0) << "the goal was met but the level did not complete";
    // Both times are read after a whole frame, so each can be late by up to one; two frames, about
    // 0.033 s, covers that.
    EXPECT_NEAR(completedAt - boughtAt, goal->completeDelay, 2 * kDt) << "after the zone's own show";
    EXPECT_EQ(text("Interface/Hud/Goal/Bar/Count"), std::to_string(total) + "/" + std::to_string(total));
    EXPECT_EQ(text("Interface/Hud/Goal/Next"), "Done");
    run(2.0f);
    EXPECT_GT(scene().find("Interface/LevelCompleted/Card")->transform().localScale().x, 0.99f) << "the completed card";
    // Keeps going well past the first completion, so that a goal firing again while it stays met
    // would be counted.
    run(6.0f);
    EXPECT_EQ(completions, 1) << "completed once";
}

TEST_F(LevelGoalOnTheFirstLevel, ALevelFoundWonAsItLoadsOffersNextWithoutASecondReward) {
    session->startAndSettle(kDt);
    run(1.0f);
    buyAllBut("");
    ASSERT_NE(game::LevelGoal::instance, nullptr);
    EXPECT_TRUE(game::LevelGoal::instance->WonAtLoad());
    run(6.0f);
    EXPECT_EQ(completions, 0) << "the reward was had when it was won";
    EXPECT_LT(scene().find("Interface/LevelCompleted/Card")->transform().localScale().x, 0.01f) << "no completed card";
    ASSERT_TRUE(shown("Interface/Hud/Goal/MoveOn"));
    // Read before NEXT is pressed, so the start money is the only difference allowed: 20 banked
    // must become 30.
    const float banked = store->getFloat("Score");

    ASSERT_TRUE(scene().find("Interface/Hud/Goal/MoveOn")->getComponent<engine::Button>()->click());
    // The next level need not stand when the click returns, so it gets up to ten frames to load.
    for (int i = 0; i < 10 && session->scenes().activeSceneIndex() != 1; ++i) scene().frame(kDt);
    ASSERT_EQ(session->scenes().activeSceneIndex(), 1);
    EXPECT_EQ(store->getInt("Level"), 1) << "a later start opens the second level";
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(store->getFloat("Score"), banked + 10.0f) << "no reward on the way, only the next level's start money";
    run(1.0f);
    EXPECT_FALSE(shown("Interface/Hud/Goal/MoveOn")) << "the second level is not won";
}

// The bot, like a player, takes the HUD's NEXT on a level found won as it loads, rather than standing in
// a level with nothing left to buy.
TEST_F(LevelGoalOnTheFirstLevel, TheBotTakesNextOnALevelFoundWon) {
    session->startAndSettle(kDt);
    run(1.0f);
    buyAllBut("");
    ASSERT_TRUE(game::LevelGoal::instance && game::LevelGoal::instance->WonAtLoad());
    // Made after the reload, so the bot first sees the level already won.
    app::AutoplayBot bot(scene());
    // The bot steps before each frame, and the loop ends as soon as the first level is left.
    for (int i = 0; i < 5 * 60 && session->scenes().activeSceneIndex() == 0; ++i) {
        bot.step();
        scene().frame(kDt);
    }
    EXPECT_EQ(session->scenes().activeSceneIndex(), 1) << "the bot moved on within five seconds";
    // Leaving through a fresh completion would also change the level, but it would raise this
    // count to 1.
    EXPECT_EQ(completions, 0) << "without a second reward";
}

}  // namespace
