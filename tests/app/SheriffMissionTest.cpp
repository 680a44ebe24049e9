// The sheriff's mission on the real first level, headless, the bot playing for half an hour from a
// store that has the chain bought up to the auction area (the sheriff's place with it) and a player
// level that lets the lasso take outlaws: it catches outlaws and hands them in, earns the star, opens
// the cave door, goes in, catches the cave's golden animal, is brought back to base and sells it at
// the ring. All the while new outlaws keep coming out, never more at once than the sheriff's spawner
// allows; the lasso is locked only from the first outlaw in the sheriff's pen on, and once the cowboy
// has been in the cave never again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMinutes = 30;
constexpr int kLookEvery = 15;  // frames between counts: an outlaw is about for far longer than that

TEST(SheriffMission, TheBotHandsInOutlawsOpensTheCaveCatchesItsGoldenAnimalAndSellsIt) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    for (const char* key :
         {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse", "antelope", "auctionArea"})
        game::SavedProgress::mark(game::SaveKeys::buyZone(key));
    game::SavedProgress::set(game::SaveKeys::gameLevel, 8);

    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 17);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    bot.setShopping(false);
    const game::AnimalSpawner* outlawSpawner = nullptr;
    const game::DropAnimalPlaceTrigger* sheriffPen = nullptr;
    for (const game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>(true))
        if (pen->isSherifPlace) {
            sheriffPen = pen;
            outlawSpawner = pen->animalSpawner.get();
        }
    ASSERT_NE(outlawSpawner, nullptr);
    const int limit = outlawSpawner->max_numberOfAnimal + 1;  // its test is "more than the limit"

    int mostOutlaws = 0;
    std::set<std::pair<std::uint32_t, std::uint32_t>> outlawsSeen;
    bool lockedAfterCave = false;
    bool lockedWithNoOutlaw = false;
    double soldAt = -1.0;
    for (int i = 0; i < kMinutes * 60 * 60; ++i) {
        bot.step();
        scene.frame(kFrame);
        if (bot.sheriff().caveVisits() > 0 && game::SavedProgress::has(game::SaveKeys::magarayakosuyor))
            lockedAfterCave = true;
        // The lock comes with the first outlaw in the sheriff's pen, never before it: with the lasso
        // locked and no outlaw handed in there would be no star, no cave and no release.
        if (game::SavedProgress::has(game::SaveKeys::magarayakosuyor) && bot.sheriff().outlawsHandedIn() == 0 &&
            sheriffPen->fenchAnimalList.empty())
            lockedWithNoOutlaw = true;
        if (soldAt < 0.0 && bot.sheriff().caveAnimalsSold() > 0) soldAt = scene.clock().time();
        if (i % kLookEvery != 0) continue;
        int outlaws = 0;
        for (const game::AnimalController* a : scene.findComponents<game::AnimalController>())
            if (a->meAnimalType == game::Enums::Dalton) {
                ++outlaws;
                outlawsSeen.insert({a->object().ref().index(), a->object().ref().generation()});
            }
        mostOutlaws = std::max(mostOutlaws, outlaws);
    }
    scene.findComponent<engine::Joystick>(true)->setExternalAxes(0, 0, engine::AxisSource::Bot);
    bot.observe();
    const std::string report = bot.report().dump();

    EXPECT_GE(bot.sheriff().outlawsHandedIn(), 2) << report;
    EXPECT_GE(bot.sheriff().starsEarned(), 1) << report;
    EXPECT_GE(bot.sheriff().caveVisits(), 1) << report;
    EXPECT_GE(bot.sheriff().caveAnimalsSold(), 1) << report;
    EXPECT_GT(soldAt, 0.0) << report;
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::cavegirdiAnimalYakaldi)) << "brought back to base " << report;
    EXPECT_FALSE(lockedAfterCave) << report;
    EXPECT_FALSE(lockedWithNoOutlaw) << report;
    // The spawner sends out its few and stops; the sheriff sends one more for every outlaw handed in.
    EXPECT_LE(mostOutlaws, limit) << report;
    EXPECT_GT(static_cast<int>(outlawsSeen.size()), limit) << report;
}

}  // namespace
