// The level-end dial: which band pays what, the needle's swing, and the paying round from the stop
// button to the next level, with the money counted once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "InterfaceWorld.h"
#include "engine/ui/Button.h"
#include "game/ui/LevelEndScoreMultiplierController.h"

namespace {

using game::LevelEndScoreMultiplierController;
using uimanager_test::InterfaceWorld;

TEST(LevelEndDial, EachBandShowsOneFactorMoreThanItPays) {
    struct Case {
        float theta;
        int shown;
    };
    const Case cases[] = {{0.0f, 5},   {3.0f, 5},   {4.99f, 5},  {355.01f, 5}, {5.0f, 4},   {9.9f, 4},
                          {355.0f, 4}, {350.01f, 4}, {10.0f, 3},  {19.9f, 3},   {350.0f, 3}, {340.01f, 3},
                          {20.0f, 2},  {25.0f, 2},   {340.0f, 2}, {180.0f, 2},  {90.0f, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelEndScoreMultiplierController::ShownFactor(c.theta), c.shown) << "at " << c.theta;
        EXPECT_EQ(LevelEndScoreMultiplierController::PaidFactor(c.theta), c.shown - 1) << "at " << c.theta;
    }
}

// The interface layer with the completed panel's needle and stop button, and a coin template.
class LevelEndRound : public ::testing::Test {
protected:
    LevelEndRound() : w(2) {
        w.registry.add<engine::RectLayout>("RectLayout");
        w.registry.add<engine::Image>("Image");
        w.write("templates/coin.json",
                R"({ "root": { "name": "Coin", "components": [ { "type": "RectLayout" }, { "type": "Image" } ] } })");
        ui = &w.makeInterface([](game::UIManager& u) { u._coinUIPrefab = engine::TemplateRef{"templates/coin.json"}; });
        w.scene.beginBatch();
        engine::SceneObject& panel = w.scene.createObject("Panel");
        panel.addComponent<engine::Canvas>();
        w.scene.keepAcrossLoads(panel);  // it stands for part of the interface layer, which outlives levels
        engine::SceneObject& stopObject = w.scene.createObject("Stop", &panel);
        stopObject.addComponent<engine::RectLayout>();
        stopObject.addComponent<engine::Image>();
        stop = &stopObject.addComponent<engine::Button>();
        engine::SceneObject& needleObject = w.scene.createObject("Needle", &panel);
        needleObject.addComponent<engine::RectLayout>();
        needle = &needleObject.addComponent<LevelEndScoreMultiplierController>();
        needle->stopButton = stop;
        w.scene.endBatch();
        w.seconds(1.0f);  // the level stands and has started
    }

    int coins() const {
        int n = 0;
        for (std::size_t i = 0; i < ui->transform().childCount(); ++i) {
            const engine::SceneObject& o = ui->transform().child(i).object();
            if (o.name() == "Coin" && !o.destroyed()) ++n;
        }
        return n;
    }
    void pointNeedle(float theta) { needle->transform().setLocalEulerAngles(glm::vec3(0.0f, 0.0f, theta)); }

    InterfaceWorld w;
    game::UIManager* ui = nullptr;
    engine::Button* stop = nullptr;
    LevelEndScoreMultiplierController* needle = nullptr;
};

TEST_F(LevelEndRound, TheNeedleSweepsBetweenAboutMinusAndPlusThirtyDegreesUntilTheNextLevelStarts) {
    ASSERT_TRUE(needle->isActiveAndEnabled());
    ui->LevelCompleted();
    ASSERT_TRUE(needle->isStart);
    EXPECT_TRUE(stop->interactable) << "the stop button wakes with the swing";
    float lowest = 0.0f, highest = 0.0f;
    int reversals = 0;
    // The first step came at once, with the completion.
    float last = needle->Angle() > 180.0f ? needle->Angle() - 360.0f : needle->Angle();
    float lastStep = 0.0f;
    for (int i = 0; i < 200; ++i) {
        w.frames(1);
        float theta = needle->Angle();
        if (theta > 180.0f) theta -= 360.0f;
        const float step = theta - last;
        EXPECT_NEAR(std::abs(step), 2.0f, 1e-3f) << "two degrees a frame";
        if (i > 0 && step * lastStep < 0.0f) ++reversals;
        lowest = std::min(lowest, theta);
        highest = std::max(highest, theta);
        last = theta;
        lastStep = step;
    }
    // It turns back at the first step past 30 degrees, which a reading a hair above 30 already is.
    EXPECT_GE(lowest, -32.01f);
    EXPECT_LE(lowest, -29.99f);
    EXPECT_GE(highest, 29.99f);
    EXPECT_LE(highest, 32.01f);
    EXPECT_GE(reversals, 5);

    game::Events::LevelStartedEvent.raise();
    w.frames(2);
    const float stoppedAt = needle->Angle();
    w.frames(10);
    EXPECT_FLOAT_EQ(needle->Angle(), stoppedAt) << "a new level stops the needle";
    EXPECT_FALSE(stop->interactable);
    EXPECT_EQ(coins(), 0) << "stopping by a level start pays nothing";
}

TEST_F(LevelEndRound, StoppingPaysTheBandsFactorBanksTheMoneyOnceAndMovesOnASecondAfterTheLastCoin) {
    struct Case {
        float money;
        float theta;
        std::string preview;  // the panel while the needle points there
        float added;          // what the stop adds to the balance
        std::string shown;    // the panel after the stop
        int coins;
    };
    const Case cases[] = {{120.0f, 3.0f, "600", 360.0f, "480", 20},
                          {120.0f, 25.0f, "240", 0.0f, "120", 5},
                          {99.7f, 7.0f, "398.8", 198.0f, "298", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("money " + std::to_string(c.money) + " at " + std::to_string(c.theta));
        ui->ScoreAdd(c.money - ui->inGameScore);
        ui->LevelCompleted();
        w.frames(1);
        needle->StopTimer();  // hold the needle where the case puts it
        w.frames(1);
        pointNeedle(c.theta);
        needle->MultiplierPreview(LevelEndScoreMultiplierController::ShownFactor(needle->Angle()));
        EXPECT_EQ(InterfaceWorld::text(ui->finalScore), c.preview);
        needle->isStart = true;

        const int loadsBefore = static_cast<int>(w.loads.size());
        needle->ScoreMultiplier();
        EXPECT_FALSE(needle->isStart);
        EXPECT_EQ(InterfaceWorld::text(ui->finalScore), c.shown);
        EXPECT_FLOAT_EQ(ui->inGameScore, 0.0f);
        // The balance carries what earlier levels banked, so it is banked whole: counted once.
        EXPECT_FLOAT_EQ(ui->score, c.money + c.added) << "the level's money counts once";
        EXPECT_FLOAT_EQ(w.store->getFloat("Score"), ui->score);
        EXPECT_EQ(InterfaceWorld::text(ui->hudScore), game::UIManager::NumberText(ui->score));
        EXPECT_TRUE(w.scene.findComponents<engine::Image>().size() > 0);
        needle->ScoreMultiplier();  // a second tap before the protect panel takes it
        EXPECT_FLOAT_EQ(ui->score, c.money + c.added) << "paid once";

        // Coins of the earlier cases stay: this fixture's coin has no flight of its own to remove it.
        const int earlier = coins() - 1;
        int most = coins();
        const double start = w.scene.clock().time();
        double lastCoinAt = start;
        while (static_cast<int>(w.loads.size()) == loadsBefore && w.scene.clock().time() - start < 5.0) {
            const int before = coins();
            w.frames(1);
            if (coins() > before) lastCoinAt = w.scene.clock().time();
            most = std::max(most, coins());
        }
        ASSERT_EQ(static_cast<int>(w.loads.size()), loadsBefore + 1) << "the next level loads";
        EXPECT_EQ(most - earlier, c.coins);
        EXPECT_NEAR(w.scene.clock().time() - lastCoinAt, 1.0 + 0.05, 3.0 * uimanager_test::kDt);
        w.seconds(3.5f);  // the protect panel and the level start are over
    }
}

}  // namespace
