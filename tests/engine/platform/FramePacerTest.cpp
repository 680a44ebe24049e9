#include <chrono>

#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"
#include "engine/time/RunSettings.h"

using namespace engine;

namespace {

// The settings as a test leaves them are the settings the next test finds: each puts them back.
class FramePacerTest : public ::testing::Test {
protected:
    ~FramePacerTest() override {
        RunSettings::targetFrameRate = savedRate_;
        RunSettings::vSyncCount = savedVSync_;
    }

private:
    int savedRate_ = RunSettings::targetFrameRate;
    int savedVSync_ = RunSettings::vSyncCount;
};

TEST_F(FramePacerTest, TheFrameShareFollowsTheTargetFrameRate) {
    struct Case {
        int targetFrameRate;
        bool swapWaits;
        double frameSeconds;
    };
    const Case cases[] = {
        {60, false, 1.0 / 60.0},
        {30, false, 1.0 / 30.0},
        {144, false, 1.0 / 144.0},
        {30, true, 1.0 / 30.0},         // a target holds with vsync on as well
        {-1, false, 1.0 / 60.0},        // no target and no vsync: the own rate
        {0, false, 1.0 / 60.0},
        {-1, true, 0.0},                // no target: the swap's wait sets the pace alone
    };
    FramePacer pacer;
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.targetFrameRate) + (c.swapWaits ? ", vsync on" : ", vsync off"));
        RunSettings::targetFrameRate = c.targetFrameRate;
        pacer.followRunSettings(c.swapWaits);
        EXPECT_DOUBLE_EQ(pacer.frameSeconds(), c.frameSeconds);
    }
}

// Measured against the clock, but only from below: a pacer never lets frames come faster than asked.
// How long a busy machine takes beyond that is no fault of the pacer, so nothing here bounds it.
TEST_F(FramePacerTest, FramesTakeAtLeastTheShareTheSettingsAskFor) {
    using Clock = std::chrono::steady_clock;
    auto secondsFor = [](FramePacer& pacer, int frames) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            pacer.beginFrame();
            pacer.waitForNextFrame();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    FramePacer pacer;
    RunSettings::targetFrameRate = 100;
    pacer.followRunSettings(false);
    const double paced = secondsFor(pacer, 20);
    EXPECT_GE(paced, 0.19) << "20 frames at 100 a second";

    // The change counts from the next frame on: no target and a swap that waits leave nothing to sleep.
    RunSettings::targetFrameRate = -1;
    pacer.followRunSettings(true);
    EXPECT_DOUBLE_EQ(pacer.frameSeconds(), 0.0);
    secondsFor(pacer, 20);
    pacer.reset();
    EXPECT_DOUBLE_EQ(pacer.beginFrame(), 1.0 / FramePacer::kOwnRate) << "a first frame counts as a frame's share";
}

}  // namespace
