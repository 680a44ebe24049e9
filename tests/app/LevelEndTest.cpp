// A level's end as the bot plays it: from a fresh store it earns money in level 1, the level is
// completed (here through the debug panel), the bot stops the dial, and level 2 opens with
// the multiplied money banked once, the next level and the prize's progress saved; a relaunch on the
// same store resumes in level 2.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/UIManager.h"
#include "tests/app/DebugCompletion.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::string hudText(engine::Scene& scene) {
    const engine::SceneObject* o = scene.find("Interface/Hud/Money/Amount");
    return o ? o->getComponent<engine::Label>()->text : "<no money text>";
}

TEST(LevelEnd, TheBotStopsTheDialAndArrivesInLevelTwoWithTheMoneyBankedOnceAndARelaunchResumesThere) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment progress(*store);
    float banked = 0.0f;
    {
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 3);
        session.startAndSettle(kDt);
        engine::Scene& scene = session.scene();
        ASSERT_EQ(session.scenes().activeSceneIndex(), 0);
        app::AutoplayBot bot(scene);
        for (int i = 0; i < 90 * 60; ++i) {
            bot.step();
            scene.frame(kDt);
            ASSERT_EQ(hudText(scene), game::UIManager::NumberText(store->getFloat("Score"))) << "frame " << i;
        }
        game::UIManager* ui = game::UIManager::Instance;
        ASSERT_NE(ui, nullptr);
        const float money = ui->inGameScore;
        ASSERT_GT(money, 10.0f) << "the bot earned something beyond the start bonus to multiply";

        ASSERT_TRUE(debugtest::completeThroughDebugPanel(session));
        for (int i = 0; i < 20 * 60 && session.scenes().activeSceneIndex() == 0; ++i) {
            bot.step();
            scene.frame(kDt);
            // What is saved is what the HUD shows, through the reward round and into the next level.
            ASSERT_EQ(hudText(scene), game::UIManager::NumberText(store->getFloat("Score")));
        }
        ASSERT_EQ(session.scenes().activeSceneIndex(), 1) << "the bot took the reward round";
        ASSERT_EQ(bot.levelEnd().levelsCompleted(), 1);
        ASSERT_EQ(bot.levelEnd().factorsPaid().size(), 1u);
        const int factor = bot.levelEnd().factorsPaid().front();
        EXPECT_GE(factor, 1);
        EXPECT_LE(factor, 4);
        banked = money + std::trunc(money) * static_cast<float>(factor - 1);
        EXPECT_FLOAT_EQ(bot.levelEnd().multiplierPaid(), banked - money);
        EXPECT_FLOAT_EQ(ui->score, banked) << "the level's money counts once";
        EXPECT_FLOAT_EQ(store->getFloat("Score"), banked + 10.0f) << "level 2 starts with it and the start money";
        EXPECT_EQ(store->getInt("Level"), 1);
        EXPECT_FLOAT_EQ(store->getFloat("PrizeSpritePercentage"), 25.0f);
        EXPECT_EQ(store->getInt("PrizeSpriteOrder"), 0);
        EXPECT_EQ(bot.report()["levelsCompleted"], 1);
    }
    app::GameSession again(LARIAT_SOURCE_DIR "/assets", 4);
    again.startAndSettle(kDt);
    EXPECT_EQ(again.scenes().activeSceneIndex(), 1) << "a relaunch resumes in level 2";
    EXPECT_EQ(hudText(again.scene()), game::UIManager::NumberText(banked + 20.0f))
        << "with what was banked and the start money of level 2 and of the launch";
}

}  // namespace
