// The auction on the real first level, headless, the bot playing from a store that has the whole chain
// up to the auction area bought and the money for it: it buys the area, catches the golden animal the
// area lets loose, takes it to the ring and collects the ring's pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/MoneyAnimation.h"
#include "game/ranch/MoneyManager.h"
#include "game/ranch/CustomerController.h"
#include "engine/scene/SceneObject.h"
#include <map>
#include "game/ui/UIManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPileCoins = 25;  // what collecting a fixed-amount pile always pays

int goldenCarried() {
    int n = 0;
    for (const engine::ObjectRef& item : game::PlayerStackController::Instance->itemsOnPlayer)
        if (const auto* a = item ? item->getComponent<game::AnimalController>() : nullptr)
            n += a->meAnimalType == game::Enums::GoldenAnimal;
    return n;
}

TEST(AuctionSale, TheBotBuysTheAreaCatchesItsGoldenAnimalSellsItAtTheRingAndCollectsThePile) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    for (const char* key : {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse", "antelope"})
        game::SavedProgress::mark(game::SaveKeys::buyZone(key));
    game::SavedProgress::set(game::SaveKeys::Score, 890.0f);  // 900 with the start bonus: the area costs 800

    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 31);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);

    // Until the ring's pile has been collected, its coins have landed and the winner has gone.
    const auto ringPile = [&]() -> game::MoneyManager* {
        const auto* ring = scene.findComponent<game::AuctionDropAnimalPlace>();
        return ring ? ring->_auctionController->moneyManager.get() : nullptr;
    };
    float before = -1.0f, after = -1.0f;
    bool collecting = false;
    int carriedGolden = 0;
    double soldAt = -1.0;
    // Where each bidder sat when the hammer fell, to see the winner walk off.
    std::map<const game::CustomerController*, glm::vec3> seats;
    float farthestWalk = 0.0f;
    for (int i = 0; i < 300 * 60 && (after < 0.0f || scene.clock().time() < soldAt + 16.0); ++i) {
        bot.step();
        scene.frame(kFrame);
        carriedGolden = std::max(carriedGolden, goldenCarried());
        if (soldAt < 0.0 && bot.goldenSold() > 0) {
            soldAt = scene.clock().time();
            for (const game::CustomerController* c : scene.findComponents<game::CustomerController>())
                if (c->isAuctionCustomer) seats[c] = c->transform().position();
        }
        for (const game::CustomerController* c : scene.findComponents<game::CustomerController>()) {
            const auto seat = seats.find(c);
            if (seat != seats.end()) farthestWalk = std::max(farthestWalk, glm::distance(seat->second, c->transform().position()));
        }
        const game::MoneyManager* pile = ringPile();
        if (!pile) continue;
        if (!collecting && pile->isMoneyTaken) {
            collecting = true;
            before = game::UIManager::Instance->inGameScore;
        }
        if (collecting && after < 0.0f && !pile->isMoneyTaken && scene.findComponents<game::MoneyAnimation>().empty())
            after = game::UIManager::Instance->inGameScore;
    }
    scene.findComponent<engine::Joystick>(true)->setExternalAxes(0, 0, engine::AxisSource::Bot);
    bot.observe();
    const std::string report = bot.report().dump();

    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::buyZone("auctionArea"))) << report;
    EXPECT_EQ(carriedGolden, 1) << "the bot caught the golden animal " << report;
    ASSERT_EQ(bot.goldenSold(), 1) << report;
    ASSERT_GE(after, 0.0f) << "the ring's pile was collected " << report;
    EXPECT_FLOAT_EQ(after - before, static_cast<float>(kPileCoins)) << "the pile's coins, and nothing else meanwhile";
    EXPECT_FLOAT_EQ(bot.auctionMoney(), static_cast<float>(kPileCoins)) << report;
    EXPECT_EQ(goldenCarried(), 0) << "the stack no longer holds it";
    EXPECT_TRUE(ringPile()->moneys.empty());
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::GoldenAnimalTutorial));
    EXPECT_GT(farthestWalk, 3.0f) << "the winner walks off his bench toward the exit";
    // Sold, carried off and gone with its winner: no golden animal is left anywhere, active or not.
    for (const game::AnimalController* a : scene.findComponents<game::AnimalController>(true))
        EXPECT_NE(a->meAnimalType, game::Enums::GoldenAnimal) << a->object().name() << " is still in the scene";
}

}  // namespace
