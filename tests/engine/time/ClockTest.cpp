/*
 * Feeds made-up frame lengths to a clock and a frame loop, so no real time passes and each result
 * can be worked out by hand. The clock tests check how frame time turns into fixed physics steps
 * and scaled time; the loop test records which hooks ran, in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

using namespace engine;

TEST(Clock, PhysicsStepsAccumulateAndALongStallIsDropped) {
    Clock clock;
    int steps = 0;
    for (int i = 0; i < 600; ++i) {
        clock.beginFrame(1.0 / 60.0);
        steps += clock.takePhysicsSteps();
    }
    // 600 frames of 1/60 s make 10 s, and 500 steps put one step at 0.02 s. Rounding across the
    // additions must not cost the last step.
    EXPECT_EQ(steps, 500);
    EXPECT_NEAR(clock.time(), 10.0, 1e-9);
    clock.beginFrame(2.0);  // a two-second stall catches up a few steps only
    // Two seconds would be 100 steps of 0.02 s, but one frame hands out no more than the cap.
    EXPECT_EQ(clock.takePhysicsSteps(), Clock::kMaxStepsPerFrame);
    clock.beginFrame(0.0);
    // A frame of no length yields no steps, which shows that the stall's excess was dropped rather
    // than carried over.
    EXPECT_EQ(clock.takePhysicsSteps(), 0);
}

TEST(Clock, TimeScaleSlowsGameTimeOnly) {
    Clock clock;
    clock.setTimeScale(0.5f);
    clock.beginFrame(0.1);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(clock.realTime(), 0.1);
    EXPECT_DOUBLE_EQ(clock.time(), 0.05);
}

TEST(FrameLoop, RunsTheStagesInTheirOrderWithPhysicsStepsFirst) {
    Clock clock;
    FrameLoop loop(clock);
    std::vector<std::string> order;
    for (FrameStage s : {FrameStage::Render, FrameStage::EndOfFrame, FrameStage::Tick, FrameStage::Input,
                         FrameStage::Animation, FrameStage::PhysicsStep, FrameStage::Routines}) {
        // Takes s by value because the loop variable is gone by the time the hook runs.
        loop.addHook(s, "h" + std::to_string(static_cast<int>(s)),
                     [&order, s](float) { order.push_back(std::to_string(static_cast<int>(s))); });
    }
    loop.addHook(FrameStage::Tick, "second tick", [&order](float) { order.push_back("tick2"); });
    loop.runFrame(0.05f);  // two physics steps and a half
    // The digits are the stages' enum values. 0.05 s holds two steps of 0.02 s, hence "1" twice,
    // and leaves 0.01 s for the next frame.
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "1", "2", "tick2", "3", "5", "8", "9"}));
    order.clear();
    loop.removeHook("second tick");
    loop.runFrame(0.01f);  // the carried half step completes one more
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "5", "8", "9"}));
}
