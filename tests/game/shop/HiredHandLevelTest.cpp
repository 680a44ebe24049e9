// A hired hand placed in the first level beside the cash box, with the buy zone that sells him, as the
// level is meant to hold them: a zone bought in an earlier session hires him at load, he walks to the
// till clear of the pens, the money pile and the other zones, and from there he pays the line.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/anim/StateMachine.h"
#include "engine/assets/SceneManager.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/ranch/MoneyManager.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/UpgradeArea.h"
#include "game/ui/CloseLineRendererTrigger.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;


class HiredHandLevelTest : public gametest::GameWorld {
protected:
    HiredHandLevelTest() : GameWorld(kDt) {}
    void SetUp() override { openLevels(); }

    // The level as shipped, with the chain bought up to the hand's zone (the first two pens).
    void load() {
        store->setInt("sheep", 1);
        store->setInt("turkey", 1);
        scenes->loadSceneNow(0);
        hand = scene.find("HiredHand");
        ASSERT_NE(hand, nullptr);
        machine = scene.find("HiredHand/Body")->getComponent<StateMachine>();
        handVolume = hand->getComponent<BoxVolume>();
    }
    static bool overlap(const Bounds& a, const Bounds& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y && a.min.z < b.max.z &&
               b.min.z < a.max.z;
    }
    // The trigger volumes that react to anything tagged "Player", and so to a hand passing through them.
    std::vector<std::pair<std::string, const BoxVolume*>> playerTriggers() const {
        std::vector<std::pair<std::string, const BoxVolume*>> out;
        auto add = [&out](const Component* c) {
            if (const auto* v = c->object().getComponent<BoxVolume>()) out.emplace_back(c->object().name(), v);
        };
        for (auto* c : scene.findComponents<game::DropAnimalPlaceTrigger>(true)) add(c);
        for (auto* c : scene.findComponents<game::MoneyManager>(true)) add(c);
        for (auto* c : scene.findComponents<game::CloseLineRendererTrigger>(true)) add(c);
        for (auto* c : scene.findComponents<game::BuyAnywhereTrigger>(true)) add(c);
        for (auto* c : scene.findComponents<game::UpgradeArea>(true)) add(c);
        return out;
    }

    SceneObject* hand = nullptr;
    StateMachine* machine = nullptr;
    BoxVolume* handVolume = nullptr;
};

TEST_F(HiredHandLevelTest, UnboughtHeIsNotThereAndTheCowboyIsThePlayer) {
    load();
    frames(60);
    EXPECT_FALSE(hand->activeInHierarchy()) << "switched off until his zone is bought";
    EXPECT_TRUE(scene.find("Zones/BuyHand")->activeInHierarchy());
    EXPECT_EQ(scene.findWithTag("Player"), scene.find("Cowboy"));
}

TEST_F(HiredHandLevelTest, BoughtBeforeHeIsHiredAtLoadWalksToTheTillClearOfEverythingAndPaysTheLine) {
    store->setInt("hiredHand1", 1);
    load();
    const std::vector<std::pair<std::string, const BoxVolume*>> triggers = playerTriggers();
    ASSERT_FALSE(triggers.empty());
    int f = 0;
    for (; f < 20 * 60 && machine->currentState() != "AtCashBox"; ++f) {
        frames(1);
        if (!hand->activeInHierarchy() || !handVolume->isActiveAndEnabled()) continue;
        for (const auto& [name, volume] : triggers) {
            if (!volume->isActiveAndEnabled()) continue;
            ASSERT_FALSE(overlap(handVolume->worldBounds(), volume->worldBounds()))
                << "the hand walked into " << name << " at " << static_cast<float>(f) * kDt << " s";
        }
    }
    ASSERT_EQ(machine->currentState(), "AtCashBox") << "he never reached the till";
    EXPECT_FALSE(scene.find("HiredHand/Touch")->activeSelf());
    EXPECT_FALSE(scene.find("HiredHand/Sign")->activeSelf());
    EXPECT_FALSE(scene.find("Zones/BuyHand")->activeSelf()) << "the bought zone hides at load";
    EXPECT_EQ(scene.findWithTag("Player"), scene.find("Cowboy")) << "the cowboy comes first in the level";
    const BoxVolume* till = scene.find("Yard/CashBox/Cashier")->getComponent<BoxVolume>();
    EXPECT_TRUE(overlap(handVolume->worldBounds(), till->worldBounds())) << "he stands in the cashier's volume";

    // A customer reaches the line: the hand's next switch-on pays it, within one 6 s round.
    scene.beginBatch();
    SceneObject& customer = scene.createObject("WaitingCustomer");
    auto& c = customer.addComponent<game::CustomerController>();
    scene.endBatch();
    game::CashBoxController::instance->ReachTheLine(&c);
    for (int g = 0; g < static_cast<int>(6.2f / kDt) && !c.exitPoint; ++g) frames(1);
    EXPECT_TRUE(c.exitPoint) << "the line was paid";
}

}  // namespace
