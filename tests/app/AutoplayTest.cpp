// The bot plays the real first level headless from a fresh store, as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

int sum(const nlohmann::json& byKind) {
    int n = 0;
    for (const auto& [kind, count] : byKind.items()) n += count.get<int>();
    return n;
}

TEST(Autoplay, TwoMinutesOnTheFirstLevelCatchAndPenAtLeastTen) {
    const fs::path dir = fs::temp_directory_path() / ("lariat-autoplay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const std::string cmd = "'" + std::string(LARIAT_BIN) + "' --headless --autoplay --seconds 120 --seed 3 --store '" +
                            (dir / "fresh.db").string() + "' --report '" + report.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    const nlohmann::json& bot = j.at("autoplay");
    const int caught = sum(bot.at("caught"));
    const int penned = sum(bot.at("penned"));
    EXPECT_GE(penned, 10) << bot.dump();
    EXPECT_GE(caught, penned) << "nothing reaches a pen without being caught first";
    EXPECT_LE(bot.at("mostCarried").get<int>(), bot.at("capacity").get<int>()) << "the stack never overflows";
    EXPECT_GT(bot.at("capacity").get<int>(), 0);
    fs::remove_all(dir);
}

}  // namespace

// In-process, to look at where every animal ended up after the bot has played and let go of the stick.
#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/physics/BoxVolume.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace {

TEST(Autoplay, NothingIsLeftHalfFlownAndTheFirstTutorialStepsComplete) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    {
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
        session.startAndSettle(1.0f / 60.0f);
        engine::Scene& scene = session.scene();
        app::AutoplayBot bot(scene);
        for (int i = 0; i < 180 * 60; ++i) {
            bot.step();
            scene.frame(1.0 / 60.0);
        }
        // Hands off, and time for every flight under way to land.
        scene.findComponent<engine::Joystick>(true)->setExternalAxes(0, 0, engine::AxisSource::Bot);
        for (int i = 0; i < 3 * 60; ++i) scene.frame(1.0 / 60.0);

        const game::PlayerStackController* stack = game::PlayerStackController::Instance;
        ASSERT_NE(stack, nullptr);
        engine::SceneObject* cowboy = scene.findWithTag("Player");
        ASSERT_NE(cowboy, nullptr);
        const glm::vec3 at = cowboy->transform().position();
        for (const engine::ObjectRef& carried : stack->itemsOnPlayer) {
            ASSERT_TRUE(carried);
            EXPECT_TRUE(carried->transform().isChildOf(cowboy->transform())) << carried->name();
            const glm::vec3 p = carried->transform().position();
            EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(at.x, at.z)), 1.5f) << "on his back";
            EXPECT_GT(p.y, 1.0f) << "on the stack, not on the ground";
        }
        // Animals still in a pen (promised to a customer or not) stand inside it; the rest left with customers.
        for (game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>()) {
            const glm::vec3 centre = pen->transform().position();
            for (const auto* list : {&pen->fenchAnimalList, &pen->fenchAnimalListForCustomer}) {
                for (const engine::ObjectRef& a : *list) {
                    if (!a || a->transform().parent()) continue;  // gone, or in a customer's arms
                    const glm::vec3 p = a->transform().position();
                    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)), 4.0f) << "inside its pen";
                    EXPECT_LT(std::abs(p.y), 0.3f) << "standing on the ground";
                }
            }
        }
        const nlohmann::json penned = bot.report().at("penned");
        const int pennedSheep = penned.value("Sheep", 0), pennedTurkeys = penned.value("Turkey", 0);
        EXPECT_GT(pennedSheep + pennedTurkeys, 0);
        // The sheep step closes after four sheep, the turkey step after two turkeys; three minutes of the
        // bot must pen that many (it takes the nearest animal, so the turkeys may wait for the sheep), or the steps below would go unchecked.
        ASSERT_GE(pennedSheep, 4) << "too few sheep penned to close the sheep step: " << bot.report().dump();
        ASSERT_GE(pennedTurkeys, 2) << "too few turkeys penned to close the turkey step: " << bot.report().dump();
        EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_koyun));
        EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_turkey));
    }
}

// A pen takes the stack as soon as the cowboy touches its volume, which reaches past the fence; walking
// in through the gate strands the bot, since the walkable ground inside the fence has no way back out.
TEST(Autoplay, PensItsLoadsFromOutsideTheFence) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 7);
    session.startAndSettle(1.0f / 60.0f);
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    constexpr float kRim = 0.8f;     // how far a pen's volume reaches past its fence
    constexpr float kInside = 0.3f;  // a cowboy this far inside the fence line has gone through the gate
    int framesInside = 0;
    std::string where;
    for (int i = 0; i < 8 * 60 * 60; ++i) {
        bot.step();
        scene.frame(1.0 / 60.0);
        const engine::SceneObject* cowboy = scene.findWithTag("Player");
        if (!cowboy) continue;
        for (game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>()) {
            const auto* box = pen->object().getComponent<engine::BoxVolume>();
            ASSERT_NE(box, nullptr) << pen->object().name();
            const glm::vec3 local = pen->transform().inverseTransformPoint(cowboy->transform().position()) - box->center;
            const glm::vec3 fence = box->size * 0.5f - kRim - kInside;
            if (std::abs(local.x) < fence.x && std::abs(local.z) < fence.z) {
                if (++framesInside == 1) where = pen->object().name() + " at frame " + std::to_string(i);
            }
        }
    }
    EXPECT_EQ(framesInside, 0) << "first inside " << where;
    EXPECT_GE(bot.pennedTotal(), 10) << "the pens were reached: " << bot.report().dump();
}

}  // namespace

// In a pen, the walkable ground stops at the fence and at the gate, so a walk planned from in there
// never leaves it: the bot steps out through the gate on its own and goes on to the cash box's pile
// (on the mesa, where it once stood for good in the turkey pen's corner with the pile lying full).
#include "game/ranch/CashierScript.h"
#include "game/ranch/MoneyManager.h"
#include "engine/assets/SceneManager.h"

namespace {

TEST(Autoplay, StepsOutOfAPenItFindsItselfInAndCollectsThePile) {
    struct Case {
        const char* pen;
        glm::vec3 at;
    };
    const Case cases[] = {
        {"Pens/TurkeyPenHolder/TurkeyPen", {-4.2f, 0.0f, 4.2f}},  // the corner nearest the pile, with the gate behind
        {"Pens/TurkeyPenHolder/TurkeyPen", {-8.2f, 0.0f, 5.8f}},  // the far corner
        {"Pens/CowPenHolder/CowPen", {-4.4f, 0.0f, -5.5f}},       // the other pen by the door
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pen) + " from (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.z) + ")");
        auto store = engine::SettingsStore::openInMemory();
        const game::SavedProgressAttachment attached(*store);
        game::SavedProgress::set(game::SaveKeys::Level, 2);  // the mesa, with its first two pens bought
        game::SavedProgress::mark(game::SaveKeys::buyZone("mesaTurkey"));
        game::SavedProgress::mark(game::SaveKeys::buyZone("mesaCow"));
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 11);
        session.startAndSettle(1.0f / 60.0f);
        engine::Scene& scene = session.scene();
        ASSERT_EQ(session.scenes().activeSceneIndex(), 2);
        auto* cashier = scene.findComponent<game::CashierScript>();
        ASSERT_TRUE(cashier && cashier->moneyManager);
        game::MoneyManager* pile = cashier->moneyManager.get();
        pile->startRoutine(pile->MoneyEarned(&cashier->object(), 10));
        for (int i = 0; i < 3 * 60; ++i) scene.frame(1.0 / 60.0);
        ASSERT_EQ(pile->moneys.size(), 10u) << "the money lies on the pile";
        engine::SceneObject* pen = scene.find(c.pen);
        ASSERT_TRUE(pen && pen->activeInHierarchy()) << "the pen and its fence stand";

        engine::SceneObject* cowboy = scene.findWithTag("Player");
        ASSERT_NE(cowboy, nullptr);
        cowboy->transform().setPosition(c.at);
        app::AutoplayBot bot(scene);
        bot.setShopping(false);  // the pile stays the goal, with no zone to buy first
        const auto inside = [&] {
            const auto* box = pen->getComponent<engine::BoxVolume>();
            const glm::vec3 local = pen->transform().inverseTransformPoint(cowboy->transform().position()) - box->center;
            return std::abs(local.x) < box->size.x * 0.5f - 0.8f && std::abs(local.z) < box->size.z * 0.5f - 0.8f;
        };
        ASSERT_TRUE(inside()) << "the cowboy starts inside the fence";
        int frame = 0;
        for (; frame < 60 * 60 && !pile->moneys.empty(); ++frame) {
            bot.step();
            scene.frame(1.0 / 60.0);
        }
        EXPECT_TRUE(pile->moneys.empty()) << "the pile is collected within a minute: " << bot.report().at("journal").dump();
        EXPECT_FALSE(inside());
        EXPECT_LE(bot.journal().longestStuck(), 15.0) << bot.report().at("journal").at("longestStuck").dump();
    }
}

}  // namespace
