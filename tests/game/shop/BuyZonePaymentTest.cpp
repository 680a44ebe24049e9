// The purchase every buy zone shares: the one-second hold, the per-frame drain and its steps, and what
// an empty or negative balance does.

#include <gtest/gtest.h>

#include "tests/game/shop/ShopWorld.h"

#include "engine/platform/Vibration.h"
#include "game/shop/BuyZonePayment.h"

namespace shoptest {
namespace {

using game::BuyZonePayment;

TEST(BuyZonePaymentSteps, TheStepFollowsTheRemainingPriceAndKeepsItsOwnInBetween) {
    struct Case {
        int remaining, previous, step;
    };
    const Case cases[] = {
        {1, 1, 1},      {50, 10, 1},    // the last 50 go one by one, so the price lands on 0
        {51, 6, 6},     {149, 10, 10},  {100, 1, 1},  // 51..149: whatever it came in with
        {150, 1, 6},    {249, 10, 6},   // 150..249: 6
        {250, 1, 10},   {251, 1, 10},   {999, 6, 10},  // 250..999: 10
        {1000, 1, 1},   {1500, 10, 10}, {99999, 1, 1},  // from 1000 up: whatever it came in with
        {60, 100, 60},  {2000, 0, 1},   {5000, -3, 1},  // a scene-set step never overshoots or stalls
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuyZonePayment::DrainStep(c.remaining, c.previous), c.step)
            << "remaining " << c.remaining << ", step before " << c.previous;
}

TEST_F(BuyZoneTest, APriceIsTakenOneStepPerFrameAfterAOneSecondHold) {
    struct Case {
        int price, frames;
    };
    for (const Case c : {Case{25, 25}, Case{200, 75}, Case{250, 81}, Case{1000, 155}, Case{1500, 655}}) {
        SCOPED_TRACE(c.price);
        newPlayer();
        ShopRun& g = game();
        game::BuyAnywhereTrigger& z = g.zone("pen", c.price);
        g.frames(1);
        EXPECT_EQ(z.moneyTxt->text, std::to_string(c.price));
        EXPECT_FLOAT_EQ(z.slider->maxValue, static_cast<float>(c.price));
        g.balance(10000.0f);
        const int buzzesBefore = g.scene.system<Vibration>().count();
        g.stepOn(z);

        g.framesUntil([&] { return ShopRun::hold(z) > 0.0f; });
        // The hold runs one second of frame times; money leaves in the frame after it is up.
        const float before = g.ui->inGameScore;
        const int holdFrames = g.framesUntil([&] { return g.ui->inGameScore < before; }, 100);
        EXPECT_NEAR(holdFrames, 60, 1);
        EXPECT_FLOAT_EQ(ShopRun::hold(z), 100.0f);
        int takingFrames = 1;
        float last = g.ui->inGameScore;
        while (z.MoneyForBuy > 0) {
            g.frames(1);
            if (g.ui->inGameScore < last) ++takingFrames;
            last = g.ui->inGameScore;
            ASSERT_LT(takingFrames, 1000);
        }
        EXPECT_EQ(takingFrames, c.frames);
        EXPECT_FLOAT_EQ(10000.0f - g.ui->inGameScore, static_cast<float>(c.price)) << "exactly the price";
        EXPECT_FLOAT_EQ(game::SavedProgress::get(game::SaveKeys::Score), g.ui->inGameScore);
        EXPECT_EQ(z.moneyTxt->text, "0");
        EXPECT_FLOAT_EQ(z.slider->value(), static_cast<float>(c.price));
        EXPECT_EQ(g.scene.system<Vibration>().count() - buzzesBefore, c.frames) << "one 10 ms buzz per step";
    }
}

TEST_F(BuyZoneTest, ABigPriceStartsWithItsInitialStepThenTakesTensThenSixes) {
    ShopRun& g = game();
    game::BuyAnywhereTrigger& z = g.zone("pen", 1000);
    g.frames(1);
    g.balance(5000.0f);
    g.stepOn(z);
    g.framesUntil([&] { return z.MoneyForBuy < 1000; });
    EXPECT_EQ(z.MoneyForBuy, 999);
    g.frames(1);
    EXPECT_EQ(z.MoneyForBuy, 989);
    g.framesUntil([&] { return z.MoneyForBuy < 250; });
    EXPECT_EQ(z.MoneyForBuy, 249);
    g.frames(1);
    EXPECT_EQ(z.MoneyForBuy, 243);
    EXPECT_EQ(z.moneyDecreaseAmount, 6);
}

TEST_F(BuyZoneTest, WithNoMoneyTheHoldFillsThenEmptiesAndNothingIsTaken) {
    ShopRun& g = game();
    game::BuyAnywhereTrigger& z = g.zone("pen", 100);
    g.frames(1);
    g.balance(0.0f);
    g.stepOn(z);
    g.framesUntil([&] { return ShopRun::hold(z) >= 100.0f; }, 100);
    ASSERT_FLOAT_EQ(ShopRun::hold(z), 100.0f);
    const int emptying = g.framesUntil([&] { return ShopRun::hold(z) <= 0.0f; }, 100);
    // One frame for the drain to find the balance empty, then 0.2 s of emptying.
    EXPECT_NEAR(emptying, 1 + 12, 1);
    g.run(1.0f);
    EXPECT_FLOAT_EQ(ShopRun::hold(z), 0.0f) << "standing on, nothing starts again";
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 0.0f);
    EXPECT_EQ(z.MoneyForBuy, 100);
    EXPECT_EQ(z.moneyTxt->text, "100");
    EXPECT_EQ(g.scene.system<Vibration>().count(), 0);
}

TEST_F(BuyZoneTest, TheLastStepMayTakeTheBalanceBelowZeroAndTheDrainThenEnds) {
    ShopRun& g = game();
    game::BuyAnywhereTrigger& z = g.zone("pen", 300);
    g.frames(1);
    g.balance(3.0f);
    g.stepOn(z);
    g.framesUntil([&] { return z.MoneyForBuy < 300; }, 100);
    EXPECT_FLOAT_EQ(g.ui->inGameScore, -7.0f);
    EXPECT_EQ(z.MoneyForBuy, 290);
    EXPECT_EQ(z.moneyTxt->text, "290");
    EXPECT_FLOAT_EQ(z.slider->value(), 10.0f);
    g.run(1.5f);
    EXPECT_FLOAT_EQ(g.ui->inGameScore, -7.0f) << "the next frame ends the drain";
    EXPECT_FLOAT_EQ(ShopRun::hold(z), 0.0f);

    // In debt, stepping off and on again starts nothing at all.
    g.stepOff();
    g.frames(3);
    g.stepOn(z);
    g.run(1.5f);
    EXPECT_FLOAT_EQ(ShopRun::hold(z), 0.0f);
    EXPECT_EQ(z.MoneyForBuy, 290);
    EXPECT_FALSE(game::SavedProgress::has(game::SaveKeys::buyZone("pen")));
}

}  // namespace
}  // namespace shoptest
