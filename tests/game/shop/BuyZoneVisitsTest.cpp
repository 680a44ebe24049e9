// Stepping onto a zone, off it and back: what is kept of a purchase in progress, within a run and
// across a restart, and who may stop it.

#include <gtest/gtest.h>

#include "tests/game/shop/ShopWorld.h"

namespace shoptest {
namespace {

TEST_F(BuyZoneTest, LeavingKeepsThePaidPartForThisRunOnlyAndTheMoneyStaysSpent) {
    ShopRun& g = game();
    game::BuyAnywhereTrigger& z = g.zone("cow", 100);
    g.frames(1);
    g.balance(1000.0f);
    g.stepOn(z);
    // The wait can test for exactly 60 because a price of 100 keeps its starting step of 1: from
    // 51 to 149 the step stays as it came in. A price that drains in sixes or tens could jump over
    // the number waited for.
    g.framesUntil([&] { return z.MoneyForBuy == 60; });
    g.stepOff();
    g.frames(2);
    // Still 60 two frames after leaving; a drain that was still running would have taken it to 58.
    ASSERT_EQ(z.MoneyForBuy, 60);
    const int emptying = g.framesUntil([&] { return ShopRun::hold(z) <= 0.0f; }, 100);
    // 0.2 s is 12 frames at 60 a second, plus one of slack.
    EXPECT_LE(emptying, 13) << "the hold slider empties in 0.2 s";
    g.run(1.0f);
    EXPECT_EQ(z.MoneyForBuy, 60);
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 960.0f);
    EXPECT_EQ(z.moneyTxt->text, "60");
    // The slider shows the paid part, 100 - 60 = 40, so it must agree with the price text and the
    // balance.
    EXPECT_FLOAT_EQ(z.slider->value(), 40.0f);

    // Back on: a new hold of a second, then the rest of the price, no more.
    g.stepOn(z);
    // Just short of the one-second hold, so a purchase that resumed without a new hold would
    // already have lowered the balance.
    g.run(0.9f);
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 960.0f);
    g.framesUntil([&] { return game::SavedProgress::has(game::SaveKeys::buyZone("cow")); });
    // The second visit takes the remaining 60, which makes 100 over both visits.
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 900.0f);
    EXPECT_FLOAT_EQ(z.slider->value(), 100.0f);
}

TEST_F(BuyZoneTest, ARestartAsksTheFullPriceAgainWhileWhatWasPaidStaysSpent) {
    {
        ShopRun& g = game();
        game::BuyAnywhereTrigger& z = g.zone("cow", 100);
        g.frames(1);
        g.balance(1000.0f);
        g.stepOn(z);
        g.framesUntil([&] { return z.MoneyForBuy == 60; });
        g.stepOff();
        g.frames(2);
    }
    EXPECT_FLOAT_EQ(game::SavedProgress::get(game::SaveKeys::Score), 960.0f);
    start();
    ShopRun& g = game();
    // Read from the new run, so the last check measures only what this purchase costs: the full
    // 100, not the 60 that was left.
    const float atStart = g.ui->inGameScore;
    game::BuyAnywhereTrigger& z = g.zone("cow", 100);
    g.frames(1);
    EXPECT_EQ(z.MoneyForBuy, 100);
    EXPECT_EQ(z.moneyTxt->text, "100");
    EXPECT_FLOAT_EQ(z.slider->value(), 0.0f);
    EXPECT_TRUE(z.object().activeSelf()) << "still for sale";
    g.stepOn(z);
    g.framesUntil([&] { return game::SavedProgress::has(game::SaveKeys::buyZone("cow")); });
    EXPECT_FLOAT_EQ(atStart - g.ui->inGameScore, 100.0f);
}

TEST_F(BuyZoneTest, AnythingLeavingTheZoneStopsThePurchaseButOnlyThePlayerStartsOne) {
    ShopRun& g = game();
    game::BuyAnywhereTrigger& z = g.zone("cow", 200);
    g.frames(1);
    g.balance(1000.0f);
    SceneObject& sheep = g.object("Sheep");
    sheep.setTag("animal");
    sheep.addComponent<BoxVolume>().size = glm::vec3(0.8f, 1.0f, 1.2f);
    sheep.transform().setPosition(z.transform().position() + glm::vec3(0.8f, 0.0f, 0.0f));
    // Longer than the one-second hold, so a purchase started by the sheep would have shown by now.
    g.run(1.5f);
    EXPECT_FLOAT_EQ(ShopRun::hold(z), 0.0f) << "an animal on the zone starts nothing";

    g.stepOn(z);
    // From 200 the step is 6, so the wait ends at 146, after nine steps, with plenty left to
    // drain.
    g.framesUntil([&] { return z.MoneyForBuy < 150; });
    sheep.transform().setPosition(kAway + glm::vec3(10.0f, 0.0f, 0.0f));
    g.frames(3);
    // Read only after the exit has had three frames to register, since steps may still be taken
    // until then.
    const int left = z.MoneyForBuy;
    const float balance = g.ui->inGameScore;
    g.run(1.0f);
    EXPECT_EQ(z.MoneyForBuy, left) << "the player still stands there, but the purchase has stopped";
    EXPECT_FLOAT_EQ(g.ui->inGameScore, balance);
    EXPECT_FLOAT_EQ(ShopRun::hold(z), 0.0f);
    // Rules out a price that stopped changing only because it was fully paid.
    EXPECT_GT(left, 0);
}

TEST_F(BuyZoneTest, OncePaidTheZoneFinishesItsSaleWhoeverStepsOffOrOnMeanwhile) {
    ShopRun& g = game();
    RaiseCount levelUps(game::Events::OnLevelUpgraded);
    SceneObject& hand = g.object("Hand", false);
    SceneObject& fence = g.object("Fence", false, &g.object("PenYard"));
    game::BuyAnywhereTrigger& pen = g.zone("pen", 25, {0, 0, 0}, true, [&](auto& z) { z.placeActivate = &fence; });
    game::BuyAnywhereTrigger& hire = g.zone("hand", 25, {10, 0, 0}, true, [&](auto& z) {
        z.placeActivate = &hand;
        z.isAIbuy = true;
    });
    g.frames(1);
    g.balance(1000.0f);
    struct Sale {
        game::BuyAnywhereTrigger* zone;
        double lingers;  // seconds the bought zone stands before it hides
    };
    for (const Sale sale : {Sale{&pen, 2.6}, Sale{&hire, 1.6}}) {
        game::BuyAnywhereTrigger& z = *sale.zone;
        g.stepOn(z);
        // The saved key marks the moment of sale, and the lingering time is counted from there.
        g.framesUntil([&] { return game::SavedProgress::has(game::SaveKeys::buyZone(z.saveName)); });
        const double soldAt = g.now();
        g.stepOff();
        g.frames(4);
        g.stepOn(z);  // straight back on while it still stands
        // 400 frames is over 6 s, well beyond the longer wait of 2.6 s.
        g.framesUntil([&] { return !z.object().activeSelf(); }, 400);
        EXPECT_NEAR(g.now() - soldAt, sale.lingers, 3 * kDt) << z.saveName;
        g.stepOff();
        g.frames(4);
    }
    EXPECT_EQ(levelUps.count, 1);
    EXPECT_EQ(g.stack->myLevel, 3);
    // Two sales at 25 each: stepping back onto a sold zone charged nothing more.
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 950.0f);
}

}  // namespace
}  // namespace shoptest
