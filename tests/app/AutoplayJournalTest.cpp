// The bot's journal turns a run's frames into the few figures a long run is judged by: the longest
// wait with money enough for a zone, the longest time stuck short of a goal, how long money lay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayJournal.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A stretch of frames that all look alike.
struct Phase {
    double seconds;
    glm::vec3 at;
    std::string goal;
    glm::vec3 goalAt;
    float balance;
    int cheapest;
    int zones;
};

struct Frames {
    app::AutoplayJournal journal;
    double time = 0.0;
    void play(const std::vector<Phase>& phases) {
        for (const Phase& p : phases) {
            for (int i = 0; i < static_cast<int>(p.seconds / kFrame + 0.5); ++i) {
                journal.note({time, p.at, p.goal, p.goal.empty() ? "" : "pen", p.goalAt, p.balance, p.cheapest, p.zones});
                time += kFrame;
            }
        }
    }
};

const glm::vec3 kHere{0.0f};
const glm::vec3 kFar{20.0f, 0.0f, 0.0f};

struct WaitCase {
    const char* name;
    std::vector<Phase> phases;
    double wait;   // the longest affordable wait, in seconds
    double stuck;  // the longest time in one spot short of the goal
};

TEST(AutoplayJournal, WaitsAndStallsAreMeasuredFromTheFramesAndEndWhereTheyShould) {
    const std::vector<WaitCase> cases = {
        {"money enough, nothing bought: the whole stretch",
         {{10, kHere, "SheepPen", kHere, 100, 50, 0}, {5, kHere, "SheepPen", kHere, 10, 50, 0}}, 10, 0},
        {"a purchase ends the wait though the next zone is affordable too",
         {{6, kHere, "BuyCow", kHere, 500, 50, 0}, {3, kHere, "BuyCow", kHere, 450, 100, 1}}, 6, 0},
        {"nothing for sale is no wait, whatever the balance",
         {{20, kHere, "SheepPen", kHere, 1e6f, -1, 13}}, 0, 0},
        {"just short of the price is no wait",
         {{20, kHere, "SheepPen", kHere, 49.5f, 50, 0}}, 0, 0},
        {"standing still far from the goal is a stall; at the goal it is not",
         {{12, kHere, "BuyBison", kFar, 0, -1, 0}, {30, kFar, "BuyBison", kFar, 0, -1, 0}}, 0, 12},
        {"walking on starts the count again",
         {{4, kHere, "BuyBison", kFar, 0, -1, 0}, {5, {5, 0, 0}, "BuyBison", kFar, 0, -1, 0},
          {2, {10, 0, 0}, "BuyBison", kFar, 0, -1, 0}}, 0, 5},
        {"no goal is no stall",
         {{30, kHere, "", kFar, 0, -1, 0}}, 0, 0},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frames run;
        run.play(c.phases);
        EXPECT_NEAR(run.journal.longestAffordableWait(), c.wait, 0.05);
        EXPECT_NEAR(run.journal.longestStuck(), c.stuck, 0.05);
        EXPECT_NEAR(run.journal.report()["longestAffordableWait"]["seconds"].get<double>(), c.wait, 0.1);
    }
}

TEST(AutoplayJournal, TheWaitTellsWhatTheBotWalkedToMeanwhileAndTheSamplesComeEveryMinute) {
    Frames run;
    run.play({{40, kHere, "SheepPen", kFar, 300, 200, 3}, {30, kFar, "BuyCow", kFar, 300, 200, 3},
              {100, kFar, "", kFar, 0, 200, 4}});
    const nlohmann::json report = run.journal.report();
    const nlohmann::json& wait = report["longestAffordableWait"];
    EXPECT_NEAR(wait["seconds"].get<double>(), 70.0, 0.1);
    EXPECT_NEAR(wait["from"].get<double>(), 0.0, 0.1);
    EXPECT_EQ(wait["price"], 200);
    EXPECT_NEAR(wait["goals"]["SheepPen (pen)"].get<double>(), 40.0, 0.1);
    EXPECT_NEAR(wait["goals"]["BuyCow (pen)"].get<double>(), 30.0, 0.1);
    EXPECT_EQ(report["longestStuck"]["goal"], "SheepPen");
    // 170 s of frames: samples at 0, 60 and 120 s, each with the goal and place of its frame.
    ASSERT_EQ(report["samples"].size(), 3u);
    EXPECT_EQ(report["samples"][0]["goal"], "SheepPen");
    EXPECT_EQ(report["samples"][1]["goal"], "BuyCow");
    EXPECT_EQ(report["samples"][1]["x"], 20.0);
    EXPECT_EQ(report["samples"][2]["zones"], 4);
}

TEST(AutoplayJournal, MoneyCountsFromTheLookItFirstLayToTheLookItWasGoneAndStillLyingCountsToTheLast) {
    using Key = app::AutoplayJournal::Key;
    const Key a{1, 1}, b{2, 1}, c{3, 1}, a2{1, 2};
    app::AutoplayJournal journal;
    journal.noteMoney(0.0, {a, b});
    journal.noteMoney(10.0, {a, b, c});
    journal.noteMoney(30.0, {c, a2});  // a and b collected; a's slot reused by a new object
    EXPECT_EQ(journal.moneyLyingMost(), 3);
    EXPECT_DOUBLE_EQ(journal.longestMoneyLay(), 30.0);
    journal.noteMoney(75.0, {c, a2});
    EXPECT_EQ(journal.moneyLyingAtEnd(), 2);
    // c has lain since 10 s and is still there at 75 s.
    EXPECT_DOUBLE_EQ(journal.report()["longestMoneyLay"].get<double>(), 65.0);
    journal.noteMoney(80.0, {});
    EXPECT_DOUBLE_EQ(journal.longestMoneyLay(), 70.0);
    EXPECT_EQ(journal.moneyLyingAtEnd(), 0);
}

}  // namespace
