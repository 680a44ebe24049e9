/*
 * Checks the order in which a frame loop runs hooks that were given a place within their stage.
 * Each hook appends its name to a shared list, and the tests compare that list with the expected
 * sequence after one or more frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/HookOrder.h"

using namespace engine;

TEST(HookOrder, HooksOfAStageRunByTheirPlaceWhateverTheOrderTheyWereAdded) {
    Clock clock;
    FrameLoop loop(clock);
    std::vector<std::string> ran;
    // The returned hook copies the name, since the parameter dies when note returns, but refers to
    // ran, which must outlive the loop's frames.
    const auto note = [&ran](std::string what) { return [&ran, what](float) { ran.push_back(what); }; };
    loop.addHook(FrameStage::Presentation, "probe", note("probe"));
    loop.addHook(FrameStage::Presentation, HookOrder::Effects, "fx", note("fx"));
    loop.addHook(FrameStage::Presentation, HookOrder::Interface, "ui", note("ui"));
    loop.addHook(FrameStage::Presentation, HookOrder::CameraDirector, "camera", note("camera"));
    loop.addHook(FrameStage::Presentation, HookOrder::DrawQueueClear, "clear", note("clear"));
    loop.addHook(FrameStage::Presentation, HookOrder::Interface, "ui2", note("ui2"));
    loop.runFrame(1.0 / 60.0);
    // "probe" was added first but without a place, and runs last. "ui" and "ui2" share a place and
    // keep the order in which they were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"clear", "camera", "ui", "ui2", "fx", "probe"}));
}

TEST(HookOrder, AHookAddedLaterTakesItsPlaceAheadOfLaterPlacesAlreadyThere) {
    Clock clock;
    FrameLoop loop(clock);
    std::vector<std::string> ran;
    const auto note = [&ran](std::string what) { return [&ran, what](float) { ran.push_back(what); }; };
    loop.addHook(FrameStage::PhysicsStep, HookOrder::SceneStep, "scene", note("scene"));
    loop.addHook(FrameStage::EndOfFrame, HookOrder::SceneLoad, "load", note("load"));
    // Added after "load" yet expected before it, so place decides here too.
    loop.addHook(FrameStage::EndOfFrame, HookOrder::SceneDestroys, "destroy", note("destroy"));
    loop.runFrame(0.025);  // one physics step each, a little carried
    // A system made after the scene (the physics world on first use) still finds overlaps first.
    loop.addHook(FrameStage::PhysicsStep, HookOrder::PhysicsWorld, "world", note("world"));
    loop.runFrame(0.025);
    // At 0.02 s a step, the first frame runs one and carries 0.005 s; the second has 0.03 s and
    // again runs one. "world" therefore appears once, ahead of the second "scene".
    EXPECT_EQ(ran, (std::vector<std::string>{"scene", "destroy", "load", "world", "scene", "destroy", "load"}));
    ran.clear();
    loop.removeHook("world");
    // The carried 0.01 s brings this frame to 0.035 s, still a single step, so "scene" is expected
    // once.
    loop.runFrame(0.025);
    EXPECT_EQ(ran, (std::vector<std::string>{"scene", "destroy", "load"}));
}
