// The three upgrade paths as a player meets them: each level bought with exactly its price in hand,
// through the panel's own buttons, on visits to the upgrade area.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UpgradeWorld.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"

using namespace upgradetest;
using game::SaveKeys;
using game::SavedProgress;
using game::UpgradeSystem;

namespace {

class UpgradePathsTest : public UpgradeWorld {};

// The look of a maxed upgrade: the "MAX" face, no price, "Level 3", and a button that no longer reacts
// (but is still there to be seen).
void expectMaxed(const Column& c, const std::string& what) {
    EXPECT_EQ(c.face->sprite, "upgrade-button-max") << what;
    EXPECT_EQ(c.price->text, "") << what;
    EXPECT_EQ(c.level->text, "Level 3") << what;
    EXPECT_FALSE(c.button->enabled()) << what;
    EXPECT_TRUE(c.button->object().activeSelf()) << what;
}

TEST_F(UpgradePathsTest, SpeedCosts40Then400Then1000AndEachLabelNamesTheLevelJustBought) {
    build();
    Raised speedUps(game::Events::OnSpeedUpgraded);
    struct Step {
        int price;
        const char* label;
        float factorAfter;
    };
    const Step steps[] = {{40, "Level 1", 1.1f}, {400, "Level 2", 1.2f}, {1000, "Level 3", 1.3f}};
    int bought = 0;
    for (const Step& s : steps) {
        visit(static_cast<float>(s.price));
        ASSERT_TRUE(panelShown());
        EXPECT_EQ(speed.price->text, std::to_string(s.price));
        EXPECT_TRUE(speed.button->interactable) << "exactly the price is enough";
        tap(speed);
        ++bought;
        EXPECT_EQ(speedUps.count, bought);
        EXPECT_EQ(speed.level->text, s.label);
        EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), s.factorAfter);
        EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f) << "exactly the price leaves nothing";
        EXPECT_FLOAT_EQ(store->getFloat("Score"), 0.0f) << "the balance is saved";
        EXPECT_FALSE(panelShown()) << "each purchase closes the panel";
    }
    EXPECT_TRUE(store->has("speedfull"));
    expectMaxed(speed, "speed");

    // The top is for good: neither a tap nor a direct call buys a fourth level, whatever the balance.
    visit(5000.0f);
    tap(speed);
    upgrades->SpeedUpUpgrade();
    EXPECT_EQ(speedUps.count, 3);
    EXPECT_FLOAT_EQ(ui->inGameScore, 5000.0f);
    EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), 1.2f + 0.1f);
    expectMaxed(speed, "speed, after another visit");
}

TEST_F(UpgradePathsTest, CapacityIsFreeFromThreeThenCosts50Then500) {
    build(3);
    ASSERT_EQ(store->getInt("capacity"), 3);
    Raised capacityUps(game::Events::OnCapacityUpgraded);

    // The free level: the "FREE" face and no price, bought with an empty purse; the finger goes.
    visit(0.0f);
    EXPECT_TRUE(fingerShown());
    EXPECT_EQ(capacity.face->sprite, "upgrade-button-free");
    EXPECT_EQ(capacity.price->text, "");
    EXPECT_TRUE(capacity.button->interactable);
    tap(capacity);
    EXPECT_EQ(store->getInt("capacity"), 4);
    EXPECT_EQ(capacity.level->text, "Level 1");
    EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f);
    EXPECT_FALSE(fingerShown());
    EXPECT_TRUE(store->has("parmaktut"));

    struct Step {
        int price;
        const char* label;
        int capacityAfter;
    };
    const Step steps[] = {{50, "Level 2", 5}, {500, "Level 3", 6}};
    for (const Step& s : steps) {
        visit(static_cast<float>(s.price));
        EXPECT_EQ(capacity.face->sprite, "upgrade-button") << "a level with a price";
        EXPECT_EQ(capacity.price->text, std::to_string(s.price));
        tap(capacity);
        EXPECT_EQ(store->getInt("capacity"), s.capacityAfter);
        EXPECT_EQ(capacity.level->text, s.label);
        EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f);
    }
    EXPECT_EQ(capacityUps.count, 3);
    EXPECT_TRUE(store->has("capacityfull"));
    expectMaxed(capacity, "capacity");

    visit(5000.0f);
    upgrades->CapacityUpgrade();
    EXPECT_EQ(store->getInt("capacity"), 6);
    EXPECT_EQ(capacityUps.count, 3);
}

TEST_F(UpgradePathsTest, JumpCosts100Then350AndThePreviewFollowsThePurchases) {
    build();
    // Nothing saved the mount level before: the panel writes the first one as it starts.
    EXPECT_EQ(store->getString("jump"), "1");
    Raised speedUps(game::Events::OnSpeedUpgraded), capacityUps(game::Events::OnCapacityUpgraded);
    Image* preview = upgrades->jumpingImage.get();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(upgrades->jumpingUpgradeSprites.size(), 3u);

    visit(100.0f);
    EXPECT_EQ(jump.price->text, "100");
    tap(jump);
    EXPECT_EQ(store->getString("jump"), "2");
    EXPECT_EQ(jump.level->text, "Level 2");
    EXPECT_EQ(preview->sprite, upgrades->jumpingUpgradeSprites[0]);
    EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f);

    visit(350.0f);
    EXPECT_EQ(jump.price->text, "350");
    tap(jump);
    EXPECT_EQ(store->getString("jump"), "3");
    EXPECT_EQ(preview->sprite, upgrades->jumpingUpgradeSprites[2]);
    EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f);
    EXPECT_TRUE(store->has("jumpingFull"));
    expectMaxed(jump, "jump");
    EXPECT_EQ(speedUps.count + capacityUps.count, 0) << "the mount reads its level itself when mounting";
}

TEST_F(UpgradePathsTest, TooLittleMoneyGreysTheButtonAndAPressChangesOnlyThePrice) {
    build(4);
    Raised speedUps(game::Events::OnSpeedUpgraded), capacityUps(game::Events::OnCapacityUpgraded);
    visit(49.0f);
    // Each button is judged against its own price only: 40 is affordable, 50 and 100 are not.
    EXPECT_TRUE(speed.button->interactable);
    EXPECT_FALSE(capacity.button->interactable);
    EXPECT_FALSE(jump.button->interactable);
    tap(capacity);
    EXPECT_EQ(capacityUps.count, 0) << "a greyed button does not click";

    // Even when reached, a short purse buys nothing; the price label is all that changes.
    capacity.price->text = "stale";
    jump.price->text = "stale";
    upgrades->CapacityUpgrade();
    upgrades->JumpingUpgrade();
    EXPECT_EQ(capacity.price->text, "50");
    EXPECT_EQ(jump.price->text, "100");
    EXPECT_EQ(store->getInt("capacity"), 4);
    EXPECT_EQ(store->getString("jump"), "1");
    EXPECT_EQ(capacityUps.count, 0);
    EXPECT_FLOAT_EQ(ui->inGameScore, 49.0f);
    EXPECT_TRUE(panelShown()) << "nothing bought, nothing closed";
    EXPECT_FALSE(store->has("parmaktut"));

    // 0.01 short of the speed price after spending.
    visit(39.99f);
    EXPECT_FALSE(speed.button->interactable);
    upgrades->SpeedUpUpgrade();
    EXPECT_EQ(speedUps.count, 0);
    EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), 1.0f);
}

TEST_F(UpgradePathsTest, ARestartedGameOffersWhatIsLeftAndShowsWhatIsMaxed) {
    struct Case {
        const char* name;
        float upgrade;
        int capacity;
        const char* jump;
    };
    // Restarted after the saved values were reached by purchases, and once with the top factor written
    // as the float 1.3, a hair below the sum the purchases make.
    const Case cases[] = {{"one level of each left", 1.2f, 5, "2"},
                          {"all at the top", 1.2f + 0.1f, 6, "3"},
                          {"all at the top, 1.3 as written", 1.3f, 6, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        SavedProgress::set(SaveKeys::upgrade, c.upgrade);
        SavedProgress::set(SaveKeys::capacity, c.capacity);
        SavedProgress::set(SaveKeys::jump, c.jump);
        if (panelRoot) {
            restartPanel();
        } else {
            build(3);
        }
        const bool top = c.capacity == 6;
        EXPECT_EQ(store->has("capacityfull"), top) << "written by the start-up check";
        EXPECT_EQ(store->has("jumpingFull"), top);
        EXPECT_FALSE(store->has("speedfull")) << "only a purchase writes the speed's top";
        if (top) {
            for (const Column* col : {&speed, &capacity, &jump}) expectMaxed(*col, c.name);
            EXPECT_EQ(upgrades->jumpingImage->sprite, upgrades->jumpingUpgradeSprites[2]);
            // A visit keeps the maxed look, and nothing more is sold.
            visit(5000.0f);
            for (const Column* col : {&speed, &capacity, &jump}) expectMaxed(*col, c.name);
            upgrades->SpeedUpUpgrade();
            upgrades->CapacityUpgrade();
            upgrades->JumpingUpgrade();
            EXPECT_FLOAT_EQ(ui->inGameScore, 5000.0f);
            EXPECT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), c.upgrade);
            continue;
        }
        visit(500.0f);
        EXPECT_EQ(speed.price->text, "1000");
        EXPECT_FALSE(speed.button->interactable);
        EXPECT_EQ(capacity.price->text, "500");
        EXPECT_EQ(capacity.face->sprite, "upgrade-button");
        EXPECT_TRUE(capacity.button->interactable);
        EXPECT_EQ(jump.price->text, "350");
        // The labels and the preview read the saved levels, not the scene's starting texts.
        EXPECT_EQ(speed.level->text, "Level 2");
        EXPECT_EQ(capacity.level->text, "Level 2");
        EXPECT_EQ(jump.level->text, "Level 2");
        EXPECT_EQ(upgrades->jumpingImage->sprite, upgrades->jumpingUpgradeSprites[0]);
        tap(capacity);
        EXPECT_EQ(store->getInt("capacity"), 6);
        expectMaxed(capacity, "capacity bought after the restart");
    }
}

TEST(UpgradePrices, TablesGiveTheirPricesAndNothingOutside) {
    struct Case {
        int (*table)(int);
        int number;
        int price;
    };
    const Case cases[] = {
        {&UpgradeSystem::MoneyForBuySpeed, -1, 0},      {&UpgradeSystem::MoneyForBuySpeed, 0, 40},
        {&UpgradeSystem::MoneyForBuySpeed, 1, 40},      {&UpgradeSystem::MoneyForBuySpeed, 2, 400},
        {&UpgradeSystem::MoneyForBuySpeed, 3, 1000},    {&UpgradeSystem::MoneyForBuySpeed, 4, 250},
        {&UpgradeSystem::MoneyForBuySpeed, 5, 0},       {&UpgradeSystem::MoneyForBuyCapasity, 1, 0},
        {&UpgradeSystem::MoneyForBuyCapasity, 2, 50},   {&UpgradeSystem::MoneyForBuyCapasity, 3, 500},
        {&UpgradeSystem::MoneyForBuyCapasity, 4, 250},  {&UpgradeSystem::MoneyForBuyCapasity, 5, 0},
        {&UpgradeSystem::MoneyForBuyAnimasyon, -1, 0},  {&UpgradeSystem::MoneyForBuyAnimasyon, 0, 100},
        {&UpgradeSystem::MoneyForBuyAnimasyon, 1, 100}, {&UpgradeSystem::MoneyForBuyAnimasyon, 2, 350},
        {&UpgradeSystem::MoneyForBuyAnimasyon, 3, 200}, {&UpgradeSystem::MoneyForBuyAnimasyon, 4, 250},
        {&UpgradeSystem::MoneyForBuyAnimasyon, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table(c.number), c.price) << "number " << c.number;
}

}  // namespace
