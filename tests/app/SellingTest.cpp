// The whole road of an animal on the real first level, headless, with the bot playing from a fresh
// store: field → stack → pen → customer → queue → cashier → pile → coins → money counter.
#include <gtest/gtest.h>

#include <map>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/CashierScript.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/MoneyManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Selling : public ::testing::Test {
protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
};

TEST_F(Selling, FiveMinutesOfTheBotEarnThroughTheWholeRoadAndTheNextStartKeepsIt) {
    float savedAtEnd = 0.0f;
    {
        // A player with the first two pens, who only sells: spending has its own test.
        game::SavedProgress::mark(game::SaveKeys::buyZone("sheep"));
        game::SavedProgress::mark(game::SaveKeys::buyZone("turkey"));
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 11);
        session.startAndSettle(static_cast<float>(kFrame));
        engine::Scene& scene = session.scene();
        ASSERT_NE(game::UIManager::Instance, nullptr) << "the launch scene brings the interface layer";
        ASSERT_GE(session.scenes().activeSceneIndex(), 0) << "and it loads the saved level";

        // What the cashier was owed: every customer sent to the exit was paid by its kind's price.
        int owed = 0, served = 0;
        int receiver = 0;
        game::Events::OnQueueOrderUpdate.add(&receiver, std::function<void(game::CustomerController*)>(
                                                            [&](game::CustomerController* c) {
                                                                owed += game::CashierScript::AnimalTypeToMoneyAmount(
                                                                    c->myAnimalType);
                                                                ++served;
                                                            }));

        app::AutoplayBot bot(scene);
        bot.setShopping(false);
        int unsaved = 0;  // frames at whose end the balance and the saved "Score" differ
        for (int i = 0; i < 300 * 60; ++i) {
            bot.step();
            scene.frame(kFrame);
            const float balance = game::UIManager::Instance->inGameScore;
            unsaved += balance != game::SavedProgress::get(game::SaveKeys::Score);
        }
        // Hands off; every payment under way finishes laying and every coin in the air lands.
        scene.findComponent<engine::Joystick>(true)->setExternalAxes(0, 0, engine::AxisSource::Bot);
        for (int i = 0; i < 10 * 60; ++i) {
            bot.observe();
            scene.frame(kFrame);
        }
        bot.observe();
        game::Events::OnQueueOrderUpdate.removeAll(&receiver);

        const game::UIManager& ui = *game::UIManager::Instance;
        const game::CashierScript* cashier = scene.findComponent<game::CashierScript>();
        ASSERT_NE(cashier, nullptr);
        const auto lying = static_cast<int>(cashier->moneyManager->moneys.size());

        EXPECT_EQ(unsaved, 0) << "every change of the balance is saved at once";
        EXPECT_GT(served, 5) << "customers came, queued and were paid";
        EXPECT_EQ(bot.customersServed(), served);
        EXPECT_GT(bot.coinsCollected(), 100) << bot.report().dump();
        EXPECT_EQ(bot.moneyObjectsMade(), owed) << "each paid customer laid exactly its price on the pile";
        EXPECT_EQ(bot.coinsCollected() + lying, bot.moneyObjectsMade()) << "picked up or still lying, none lost";
        EXPECT_FLOAT_EQ(ui.inGameScore, 10.0f + static_cast<float>(bot.coinsCollected()))
            << "the start bonus plus one per coin collected";
        EXPECT_FLOAT_EQ(bot.moneyEarned(), static_cast<float>(bot.coinsCollected()));
        savedAtEnd = game::SavedProgress::get(game::SaveKeys::Score);
        EXPECT_FLOAT_EQ(savedAtEnd, ui.inGameScore);
    }
    EXPECT_EQ(game::UIManager::Instance, nullptr) << "the interface layer goes with its session";

    // The next start on the same store.
    app::GameSession again(LARIAT_SOURCE_DIR "/assets", 12);
    again.startAndSettle(static_cast<float>(kFrame));
    ASSERT_NE(game::UIManager::Instance, nullptr);
    EXPECT_FLOAT_EQ(game::UIManager::Instance->inGameScore, savedAtEnd + 10.0f);
    EXPECT_FLOAT_EQ(game::SavedProgress::get(game::SaveKeys::Score), savedAtEnd + 10.0f);
}

}  // namespace
