// Half an hour on the real first level from a fresh store, the bot playing: the money it earns goes
// into the chain of buy zones and the upgrades, and what it bought is still there after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/HireMeController.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool bought(const char* key) { return game::SavedProgress::has(game::SaveKeys::buyZone(key)); }

TEST(Spending, HalfAnHourBuysTheFirstPensTheirSuccessorsAHandAndUpgradesAndARestartKeepsThem) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    std::vector<std::string> keys;
    {
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 21);
        session.startAndSettle(static_cast<float>(kFrame));
        engine::Scene& scene = session.scene();
        app::AutoplayBot bot(scene);
        float lowest = 0.0f;
        for (int i = 0; i < 30 * 60 * 60; ++i) {
            bot.step();
            scene.frame(kFrame);
            lowest = std::min(lowest, game::UIManager::Instance->inGameScore);
        }
        bot.observe();
        SCOPED_TRACE(bot.report().dump());
        // The last drain step may overdraw by one step less one unit; steps are at most 10.
        EXPECT_GE(lowest, -9.0f);
        for (const char* key : {"sheep", "turkey", "hiredHand1", "cow"}) EXPECT_TRUE(bought(key)) << key;
        EXPECT_GE(bot.zonesBought(), 4);
        EXPECT_GE(bot.upgradesBought(), 2);
        EXPECT_GE(game::SavedProgress::get(game::SaveKeys::gameLevel), 2 + 3) << "sheep, turkey and cow gave a level each";
        for (game::BuyAnywhereTrigger* zone : scene.findComponents<game::BuyAnywhereTrigger>(true)) {
            if (bought(zone->saveName.c_str())) keys.push_back(zone->saveName);
        }
    }

    // A restart on the same store: the bought part of the chain replays itself at load.
    app::GameSession again(LARIAT_SOURCE_DIR "/assets", 22);
    again.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = again.scene();
    for (int i = 0; i < 5 * 60; ++i) scene.frame(kFrame);
    for (game::BuyAnywhereTrigger* zone : scene.findComponents<game::BuyAnywhereTrigger>(true)) {
        if (std::find(keys.begin(), keys.end(), zone->saveName) == keys.end()) continue;
        EXPECT_FALSE(zone->object().activeInHierarchy()) << zone->saveName << ": a bought zone hides";
        const engine::SceneObject* place = zone->placeActivate.get();
        ASSERT_NE(place, nullptr) << zone->saveName;
        EXPECT_TRUE(place->activeSelf()) << zone->saveName << ": what it sold stands";
    }
    const game::HireMeController* hand = scene.findComponent<game::HireMeController>(true);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->isActiveAndEnabled()) << "the hand bought last time is hired at once";
}

}  // namespace
