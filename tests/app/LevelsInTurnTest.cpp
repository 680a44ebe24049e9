// The game as a player meets it: from a fresh store the bot plays the first level of the build list to
// its goal, takes the reward round, and plays the second level to its goal in turn. Each level takes
// under two hours of game time; the second opens with a chain of its own, none of it bought, and the
// upgrades bought in the first; what "Score" holds is what the HUD shows at every frame. The last level,
// started from a store with the others finished, is played to its goal and leads to the second again.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLevelLimit = 2.0 * 60.0 * 60.0;  // game seconds a level may take

std::string hudText(engine::Scene& scene) {
    const engine::SceneObject* o = scene.find("Interface/Hud/Money/Amount");
    return o ? o->getComponent<engine::Label>()->text : "<no money text>";
}

// Every zone of the level, switched on or not, by its key.
std::vector<std::string> zoneKeys(engine::Scene& scene) {
    std::vector<std::string> keys;
    for (const auto* z : scene.findComponents<game::BuyAnywhereTrigger>(true)) keys.push_back(z->saveName);
    for (const auto* z : scene.findComponents<game::BuyAuctionAreae>(true)) keys.push_back(z->saveName);
    for (const auto* z : scene.findComponents<game::BuyExpandArea>(true)) keys.push_back(z->saveName);
    return keys;
}

int boughtOf(const std::vector<std::string>& keys) {
    int n = 0;
    for (const std::string& key : keys) n += game::SavedProgress::has(game::SaveKeys::buyZone(key));
    return n;
}

struct Upgrades {
    float speed = 0.0f;
    int capacity = 0;
    std::string jump;
    int stackCapacity = 0;  // what the carried stack holds, as the level has it
    bool operator==(const Upgrades&) const = default;
};

Upgrades upgradesNow() {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    return {game::SavedProgress::get(game::SaveKeys::upgrade), game::SavedProgress::get(game::SaveKeys::capacity),
            game::SavedProgress::get(game::SaveKeys::jump), stack ? stack->maxItemsOnPlayer : -1};
}

TEST(LevelsInTurn, TheBotCompletesTheFirstTwoLevelsInUnderTwoHoursEachAndStartsTheSecondFreshWithItsUpgrades) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 11);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    ASSERT_EQ(session.scenes().activeSceneIndex(), 0);
    ASSERT_GE(session.scenes().sceneCount(), 2u);
    app::AutoplayBot bot(scene);

    const std::vector<std::string> firstKeys = zoneKeys(scene);
    ASSERT_FALSE(firstKeys.empty());
    ASSERT_EQ(boughtOf(firstKeys), 0) << "a fresh store";
    Upgrades atFirstEnd;
    int upgradesInFirst = -1;
    int activeLevel = 0;
    double levelFrom = scene.clock().time();
    long arrivedAt = -1;  // the frame the second level stood
    bool arrivalChecked = false;
    for (long frame = 0; bot.levelsPlayed().size() < 2; ++frame) {
        bot.step();
        scene.frame(kFrame);
        ASSERT_EQ(hudText(scene), game::UIManager::NumberText(store->getFloat(game::SaveKeys::Score.name)))
            << "frame " << frame << ", level " << session.scenes().activeSceneIndex() + 1;
        if (bot.levelsPlayed().size() == 1 && upgradesInFirst < 0) {
            atFirstEnd = upgradesNow();
            upgradesInFirst = bot.upgradesBought();
        }
        if (session.scenes().activeSceneIndex() != activeLevel) {
            activeLevel = session.scenes().activeSceneIndex();
            ASSERT_EQ(activeLevel, 1) << "the first level leads to the second";
            levelFrom = scene.clock().time();
            arrivedAt = frame;
        }
        // A second after it stands, the chain is what the level starts with (a bought part replays sooner).
        if (arrivedAt >= 0 && !arrivalChecked && frame - arrivedAt >= 60) {
            arrivalChecked = true;
            const std::vector<std::string> keys = zoneKeys(scene);
            ASSERT_FALSE(keys.empty());
            EXPECT_EQ(boughtOf(keys), 0) << "the second level's chain is its own and fresh";
            ASSERT_GT(upgradesInFirst, 0) << "the first level bought upgrades to carry";
            EXPECT_TRUE(upgradesNow() == atFirstEnd) << "the upgrades come along";
        }
        ASSERT_LT(scene.clock().time() - levelFrom, kLevelLimit + 60.0)
            << "level " << activeLevel + 1 << " is not done in two hours: " << bot.report().dump();
    }
    EXPECT_TRUE(arrivalChecked);
    const auto& played = bot.levelsPlayed();
    ASSERT_EQ(played.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(played[static_cast<std::size_t>(i)].scene, i);
        EXPECT_LT(played[static_cast<std::size_t>(i)].seconds, kLevelLimit);
    }
    EXPECT_EQ(played[0].zonesBought, static_cast<int>(firstKeys.size())) << "the first level's whole chain";
    std::cout << "levels: " << bot.report().at("levels").dump() << "\n";
}

// The last level from a store with the first two finished and their upgrades kept: the bot plays it to
// its goal, and moving on starts the next pass through the list at the second level, not the tutorial.
TEST(LevelsInTurn, TheBotCompletesTheLastLevelAndTheNextPassStartsAtTheSecondLevel) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    // What the bot carries out of the first level: capacity 5, the third upgrade at its top, speed 1.2.
    game::SavedProgress::set(game::SaveKeys::Level, 2);
    game::SavedProgress::set(game::SaveKeys::capacity, 5);
    game::SavedProgress::set(game::SaveKeys::upgrade, 1.2f);
    game::SavedProgress::set(game::SaveKeys::jump, "3");
    game::SavedProgress::mark(game::SaveKeys::jumpingFull);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 11);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    const int last = static_cast<int>(session.scenes().sceneCount()) - 1;
    ASSERT_GE(last, 2) << "a build list of three levels or more";
    ASSERT_EQ(session.scenes().activeSceneIndex(), last);
    const std::vector<std::string> keys = zoneKeys(scene);
    ASSERT_FALSE(keys.empty());
    ASSERT_EQ(boughtOf(keys), 0) << "the last level starts fresh";
    app::AutoplayBot bot(scene);

    const double from = scene.clock().time();
    for (long frame = 0; session.scenes().activeSceneIndex() == last; ++frame) {
        bot.step();
        scene.frame(kFrame);
        ASSERT_EQ(hudText(scene), game::UIManager::NumberText(store->getFloat(game::SaveKeys::Score.name)))
            << "frame " << frame;
        ASSERT_LT(scene.clock().time() - from, kLevelLimit + 60.0) << "not done in two hours: " << bot.report().dump();
    }
    ASSERT_EQ(bot.levelsPlayed().size(), 1u);
    EXPECT_EQ(bot.levelsPlayed()[0].scene, last);
    EXPECT_EQ(bot.levelsPlayed()[0].zonesBought, static_cast<int>(keys.size())) << "the whole chain";
    EXPECT_EQ(game::SavedProgress::get(game::SaveKeys::LoopCount), 1);
    EXPECT_EQ(game::SavedProgress::get(game::SaveKeys::Level), last + 1);
    EXPECT_EQ(session.scenes().activeSceneIndex(), 1) << "the next pass leaves the tutorial out";
    std::cout << "last level: " << bot.report().at("levels").dump() << "\n";
}

}  // namespace
