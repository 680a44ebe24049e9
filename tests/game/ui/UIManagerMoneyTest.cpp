// The money balance: every change shown and saved at once, the HUD's number format, and the money
// widget's shake for each arriving coin.
#include <cmath>

#include <gtest/gtest.h>

#include "InterfaceWorld.h"
#include "engine/tween/TweenRunner.h"

using namespace uimanager_test;
using game::UIManager;

namespace {

class InterfaceMoney : public ::testing::Test {
protected:
    InterfaceMoney() : ui(w.makeInterface()) { w.frames(1); }
    InterfaceWorld w{3};
    UIManager& ui;
};

TEST_F(InterfaceMoney, SpendingShowsAndSavesTheNewBalance) {
    ui.ScoreAdd(20.0f);
    ASSERT_EQ(InterfaceWorld::text(ui.hudScore), "30");
    ui.ScoreAdd(-25.0f);
    EXPECT_EQ(InterfaceWorld::text(ui.hudScore), "5");
    EXPECT_FLOAT_EQ(ui.inGameScore, 5.0f);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 5.0f);
    EXPECT_FLOAT_EQ(ui.score, 0.0f) << "spending never touches the banked total";
}

TEST_F(InterfaceMoney, NumbersReadInTheirShortestDecimalForm) {
    struct Case {
        float value;
        const char* shown;
    };
    const Case cases[] = {{25.0f, "25"},       {3.5f, "3.5"},   {1000000.0f, "1000000"}, {0.1f, "0.1"},
                          {0.0f, "0"},         {-25.0f, "-25"}, {16777216.0f, "16777216"}, {0.001f, "0.001"},
                          {123.25f, "123.25"}, {-0.0f, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIManager::NumberText(c.value), c.shown) << c.value;
        // The same text reaches the HUD through the balance.
        ui.inGameScore = 0.0f;
        ui.ScoreAdd(c.value);
        EXPECT_EQ(InterfaceWorld::text(ui.hudScore), c.shown) << c.value;
        EXPECT_EQ(w.store->getFloat("Score"), c.value) << c.value;
    }
}

// Coins arrive one after another: each adds exactly 1, each shakes the widget, and however the shakes
// and the settles overlap, the widget rests at its own size once they are over.
TEST_F(InterfaceMoney, EachCoinAddsOneAndTheMoneyWidgetComesBackToItsSize) {
    struct Case {
        int coins;
        int framesApart;
    };
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{5, 1}, Case{4, 4}, Case{4, 7}, Case{3, 13}}) {
        ui.inGameScore = 10.0f;
        engine::TweenRunner& tweens = engine::TweenRunner::of(w.scene);
        float furthest = 0.0f;
        const auto watch = [&] {
            const glm::vec3 s = InterfaceWorld::scaleOf(ui.scoreHudCenter);
            furthest = std::max(furthest, std::abs(s.x - 1.0f) + std::abs(s.y - 1.0f));
        };
        for (int i = 0; i < c.coins; ++i) {
            ui.MoneyScale();
            for (int f = 0; f < c.framesApart; ++f) {
                w.frames(1);
                watch();
            }
        }
        EXPECT_FLOAT_EQ(ui.inGameScore, 10.0f + static_cast<float>(c.coins)) << c.coins << "/" << c.framesApart;
        EXPECT_FLOAT_EQ(w.store->getFloat("Score"), ui.inGameScore) << c.coins << "/" << c.framesApart;
        EXPECT_EQ(InterfaceWorld::text(ui.hudScore), UIManager::NumberText(ui.inGameScore));
        for (int f = 0; f < 120 && tweens.count() > 0; ++f) {
            w.frames(1);
            watch();
        }
        EXPECT_EQ(tweens.count(), 0u) << c.coins << "/" << c.framesApart << ": the shakes and settles end";
        EXPECT_GT(furthest, 0.05f) << c.coins << "/" << c.framesApart << ": the widget did shake";
        const glm::vec3 rest = InterfaceWorld::scaleOf(ui.scoreHudCenter);
        EXPECT_NEAR(rest.x, 1.0f, 1e-5f) << c.coins << "/" << c.framesApart;
        EXPECT_NEAR(rest.y, 1.0f, 1e-5f) << c.coins << "/" << c.framesApart;
        EXPECT_NEAR(rest.z, 1.0f, 1e-5f) << c.coins << "/" << c.framesApart;
    }
}

// Each coin's punch aims at the same peak from wherever the widget stands, so a burst of coins a frame
// apart holds it at that peak: it never grows past what one coin gives, and it settles on exactly 1.
TEST_F(InterfaceMoney, ABurstOfCoinsNeverPunchesTheWidgetPastOneCoinsPeak) {
    engine::TweenRunner& tweens = engine::TweenRunner::of(w.scene);
    const auto peakOf = [&](int coins) {
        float peak = 0.0f;
        for (int f = 0; f < coins + 60; ++f) {
            if (f < coins) ui.MoneyScale();
            w.frames(1);
            const glm::vec3 s = InterfaceWorld::scaleOf(ui.scoreHudCenter);
            peak = std::max({peak, s.x, s.y, s.z});
        }
        return peak;
    };
    const float one = peakOf(1);
    EXPECT_GT(one, 1.1f) << "one coin punches visibly";
    for (int coins : {2, 5, 30, 90}) {
        EXPECT_LE(peakOf(coins), one + 1e-5f) << coins << " coins a frame apart";
        EXPECT_EQ(tweens.count(), 0u) << coins;
        EXPECT_EQ(InterfaceWorld::scaleOf(ui.scoreHudCenter), glm::vec3(1.0f)) << coins << ": back on exactly 1";
    }
}

TEST_F(InterfaceMoney, ACoinWithoutAMoneyWidgetStillCounts) {
    w.scene.destroy(*ui.scoreHudCenter);
    w.frames(1);
    ui.MoneyScale();
    w.frames(30);
    EXPECT_FLOAT_EQ(ui.inGameScore, 11.0f);
    EXPECT_FLOAT_EQ(w.store->getFloat("Score"), 11.0f);
}

}  // namespace
