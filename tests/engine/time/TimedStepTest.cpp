// The one stepping routine behind the game's moves, fades, holds and timer bars: how many steps a
// duration takes at a frame time, where t lands, when it ends, and how it ends early.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/time/TimedStep.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// One call of the step: its t and the frame it came in.
struct Step {
    float t;
    std::uint64_t frame;
};

// Owns the routines under test; its log shows when, or whether, a routine awaiting a timed step
// gets to go on.
class Runner : public Component {
public:
    std::vector<std::string> log;

    // Awaits a timed step inside a routine of its own, noting the frame in which it goes on after it.
    Routine awaiting(Routine inner) {
        // The inner routine is taken by value, so it lives in this coroutine's own frame for as
        // long as the wait lasts; a reference to the caller's temporary would dangle after the
        // first suspension.
        co_await std::move(inner);
        log.push_back("after@" + std::to_string(scene().clock().frameCount()));
    }
};

class TimedSteps : public ::testing::Test {
protected:
    Scene scene;
    SceneObject& object = scene.createObject("Runner");
    Runner& runner = object.addComponent<Runner>();
    // Filled by the step callbacks. Tests that go through several cases clear it before each
    // start, since they compare its size and its first entry.
    std::vector<Step> steps;

    // A step taken at start adds the frame time of the frame it is started in: give it one.
    void SetUp() override { scene.frame(kFrame); }

    std::uint64_t frameNow() const { return scene.clock().frameCount(); }

    // The callback captures the fixture, not a copy of the list, so steps taken inside
    // startRoutine and inside later frames end up in the same place.
    std::function<void(float)> record() {
        return [this](float t) { steps.push_back({t, frameNow()}); };
    }

    // Runs frames of `dt` until `h` has ended (at most `limit` of them); the frame it ended in.
    std::uint64_t runOut(RoutineHandle h, double dt = kFrame, int limit = 1000) {
        // A routine that has already ended runs no frame at all, so the result is then the current
        // frame. The limit turns an endless routine into a failed check instead of a hang.
        for (int i = 0; i < limit && runner.isRunning(h); ++i) scene.frame(dt);
        EXPECT_FALSE(runner.isRunning(h)) << "still running after " << limit << " frames";
        return frameNow();
    }
};

TEST_F(TimedSteps, ADurationTakesTheStepsItsSummedFrameTimesTakeAndLandsExactlyOnItsEnd) {
    struct Case {
        float duration;
        double dt;
        StepCount count;
        std::size_t steps;
        const char* why;
    };
    const Case cases[] = {
        {0.5f, kFrame, StepCount::Up, 30, "half a second at 60 frames a second"},
        // Sixty 1/60 s frames summed in float fall just short of a second: a sixty-first step lands
        // on 1. The game's one-second hold has always taken it.
        {1.0f, kFrame, StepCount::Up, 61, "a second at 60 frames a second"},
        {1.0f, 0.3, StepCount::Up, 4, "a duration that is no whole number of frames is clamped at its end"},
        {0.25f, kFrame, StepCount::Up, 15, "counting up"},
        // Taking frame times off the duration rounds differently from adding them up.
        {0.25f, kFrame, StepCount::Down, 16, "counting down"},
        {1.0f, 0.3, StepCount::Down, 4, "counting down, clamped at its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The first step adds the time of the frame it is started in, so that frame must have this
        // case's length; otherwise the first step would use the frame time of the case before.
        scene.frame(c.dt);
        steps.clear();
        const std::uint64_t started = frameNow();
        const RoutineHandle h = runner.startRoutine(timedStep(c.duration, record(), {.count = c.count}));
        const std::uint64_t ended = runOut(h, c.dt);

        ASSERT_EQ(steps.size(), c.steps);
        const bool up = c.count == StepCount::Up;
        // With 1 s at 0.3 s frames, counting up gives 0.3, 0.6, 0.9 and then 1 in place of 1.2;
        // counting down gives 0.7, 0.4, 0.1 and then 0 in place of -0.2.
        const float expectedFirst = static_cast<float>(up ? c.dt / c.duration : 1.0 - c.dt / c.duration);
        EXPECT_NEAR(steps.front().t, expectedFirst, 1e-6f) << "the first step adds the frame it starts in";
        // Compared without a tolerance: a caller that sets its end state from the last t would
        // otherwise stop a rounding error short.
        EXPECT_EQ(steps.back().t, up ? 1.0f : 0.0f) << "exactly, not nearly";
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // With half a second at 60 frames a second the 30 steps fill the start frame and the
            // 29 after it.
            EXPECT_EQ(steps[i].frame, started + i) << "one step a frame, the first at once";
            if (i + 1 < steps.size()) {
                // The values in between must also move strictly one way, so a repeated t or an
                // early arrival at the end fails here.
                EXPECT_TRUE(steps[i].t > 0.0f && steps[i].t < 1.0f) << "only the last step is at an end: " << i;
                EXPECT_TRUE(up ? steps[i + 1].t > steps[i].t : steps[i + 1].t < steps[i].t) << i;
            }
        }
        // These routines use the default order, which waits after a step, so the handle is still
        // running in the frame of the last step.
        EXPECT_EQ(ended, steps.back().frame + 1) << "it waits out the frame of its last step";
    }
}

TEST_F(TimedSteps, TheOrderDecidesWhenTheFirstStepComesAndWhenAnAwaitingRoutineGoesOn) {
    struct Case {
        StepOrder order;
        std::uint64_t firstStep;  // frames after the start
        std::uint64_t goesOn;     // frames after the last step
    };
    // Counted from a start in frame S, the first order steps in S to S+29 and goes on in S+30, and
    // the second steps in S+1 to S+30 and goes on in S+30. Both hold up an awaiting routine for
    // the same 30 frames; only the steps shift by one.
    for (const Case c : {Case{StepOrder::StepThenWait, 0, 1}, Case{StepOrder::WaitThenStep, 1, 0}}) {
        SCOPED_TRACE(c.order == StepOrder::StepThenWait ? "step then wait" : "wait then step");
        steps.clear();
        runner.log.clear();
        const std::uint64_t started = frameNow();
        const RoutineHandle h = runner.startRoutine(runner.awaiting(timedStep(0.5f, record(), {.order = c.order})));
        const std::uint64_t ended = runOut(h);
        ASSERT_EQ(steps.size(), 30u) << "the order moves the steps, it does not add one";
        EXPECT_EQ(steps.front().frame, started + c.firstStep);
        EXPECT_EQ(steps.back().t, 1.0f);
        const std::uint64_t goesOn = steps.back().frame + c.goesOn;
        EXPECT_EQ(runner.log, std::vector<std::string>{"after@" + std::to_string(goesOn)})
            << "no frame is lost handing back to the routine awaiting it";
        // The awaiting routine has nothing left to do after its log entry, so it ends in the frame
        // in which it goes on.
        EXPECT_EQ(ended, goesOn);
    }
}

TEST_F(TimedSteps, ANonPositiveDurationStepsNothingAndEndsAtOnce) {
    for (const float duration : {0.0f, -1.0f}) {
        for (const StepOrder order : {StepOrder::StepThenWait, StepOrder::WaitThenStep}) {
            for (const StepCount count : {StepCount::Up, StepCount::Down}) {
                SCOPED_TRACE(::testing::Message() << "duration " << duration << ", order "
                                                  << static_cast<int>(order) << ", count " << static_cast<int>(count));
                steps.clear();
                runner.log.clear();
                const RoutineHandle h = runner.startRoutine(
                    runner.awaiting(timedStep(duration, record(), {.order = order, .count = count})));
                // No frame has run since the start, so the timed step and the routine awaiting it
                // both finished inside startRoutine, even in the order that waits first.
                EXPECT_FALSE(runner.isRunning(h));
                EXPECT_EQ(runner.log, std::vector<std::string>{"after@" + std::to_string(frameNow())});
                // One more frame would bring out a step that was merely put off.
                scene.frame(kFrame);
                EXPECT_TRUE(steps.empty());
            }
        }
    }
}

TEST_F(TimedSteps, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    struct Case {
        float scale;
        StepTime time;
        std::size_t steps;  // for half a second at 0.1 s frames
    };
    // At scale 0.5 a frame of 0.1 s adds 0.05 s of game time, so half a second takes 10 steps; in
    // real time it takes 5 whatever the scale, even at 0.
    for (const Case c : {Case{1.0f, StepTime::Game, 5}, Case{0.5f, StepTime::Game, 10}, Case{0.5f, StepTime::Real, 5},
                         Case{0.0f, StepTime::Real, 5}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", real " << (c.time == StepTime::Real));
        scene.clock().setTimeScale(c.scale);
        // Gives the start frame a frame time measured under the new scale, because the first step
        // reads it.
        scene.frame(0.1);
        steps.clear();
        runOut(runner.startRoutine(timedStep(0.5f, record(), {.time = c.time})), 0.1);
        EXPECT_EQ(steps.size(), c.steps);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().t, 1.0f);
    }
    // Paused, game time adds nothing: it steps on the spot and never ends.
    scene.clock().setTimeScale(0.0f);
    steps.clear();
    const RoutineHandle paused = runner.startRoutine(timedStep(0.5f, record()));
    for (int i = 0; i < 50; ++i) scene.frame(0.1);
    EXPECT_TRUE(runner.isRunning(paused));
    // One step at the start and one in each of the 50 frames. The case before also ran its frames
    // at scale 0, so even the first step adds nothing and t stays at 0.
    EXPECT_EQ(steps.size(), 51u);
    for (const Step& s : steps) EXPECT_EQ(s.t, 0.0f);
}

TEST_F(TimedSteps, ItEndsWithoutAStepOnceItsTargetIsGone) {
    enum class Gone { Object, Component, ObjectInItsOwnStep, BeforeTheStart };
    for (const Gone gone : {Gone::Object, Gone::Component, Gone::ObjectInItsOwnStep, Gone::BeforeTheStart}) {
        SCOPED_TRACE(static_cast<int>(gone));
        SceneObject& target = scene.createObject("Target");
        // The component sits on an object of its own, so destroying the target leaves it alone and
        // the other way round; each case takes away just one of the two references.
        Runner& part = scene.createObject("Part").addComponent<Runner>();
        const ObjectRef objectRef(&target);
        const Ref<Runner> componentRef(&part);
        const auto destroy = [&] {
            if (gone == Gone::Component) scene.destroy(part);
            else scene.destroy(target);
        };
        if (gone == Gone::BeforeTheStart) destroy();
        steps.clear();
        const RoutineHandle h =
            runner.startRoutine(timedStep(whileAlive(objectRef, componentRef), 1.0f, [&](float t) {
                steps.push_back({t, frameNow()});
                // The third step comes in the second frame after the start. Here the target goes
                // while its own step is still on the stack, so that step is counted and the next
                // one must not come.
                if (gone == Gone::ObjectInItsOwnStep && steps.size() == 3) destroy();
            }));
        if (gone == Gone::BeforeTheStart) {
            EXPECT_TRUE(steps.empty());
            EXPECT_FALSE(runner.isRunning(h));
            continue;
        }
        scene.frame(kFrame);
        scene.frame(kFrame);
        ASSERT_EQ(steps.size(), 3u);
        if (gone != Gone::ObjectInItsOwnStep) destroy();
        // The references turn false as soon as destroy returns, with no frame in between.
        ASSERT_FALSE(objectRef && componentRef) << "the target reads gone";
        // Nothing stops the routine at the moment of the destruction; it notices when it is due to
        // step again, and this frame gives it that chance.
        scene.frame(kFrame);
        EXPECT_FALSE(runner.isRunning(h)) << "it ends at its next step";
        for (int i = 0; i < 10; ++i) scene.frame(kFrame);
        EXPECT_EQ(steps.size(), 3u) << "no step after the target is gone";
    }
}

TEST_F(TimedSteps, StoppingItEndsItWithNoFurtherStep) {
    enum class Stop { ByItsHandle, FromInsideItsStep, ByDeactivatingItsOwner, ByStoppingTheRoutineAwaitingIt };
    const Stop ways[] = {Stop::ByItsHandle, Stop::FromInsideItsStep, Stop::ByDeactivatingItsOwner,
                         Stop::ByStoppingTheRoutineAwaitingIt};
    for (const Stop stop : ways) {
        SCOPED_TRACE(static_cast<int>(stop));
        // An earlier round leaves the object inactive, and a start on an inactive object is
        // refused.
        object.setActive(true);
        steps.clear();
        runner.log.clear();
        RoutineHandle h;
        // The handle is captured by reference because it gets its value after startRoutine
        // returns, while the first step already runs inside that call. By the third step it is
        // set.
        auto step = [&](float t) {
            steps.push_back({t, frameNow()});
            if (stop == Stop::FromInsideItsStep && steps.size() == 3) runner.stopRoutine(h);
        };
        h = stop == Stop::ByStoppingTheRoutineAwaitingIt ? runner.startRoutine(runner.awaiting(timedStep(1.0f, step)))
                                                         : runner.startRoutine(timedStep(1.0f, step));
        scene.frame(kFrame);
        scene.frame(kFrame);
        ASSERT_EQ(steps.size(), 3u);
        // Each way of stopping acts after three steps; the one from inside has already acted
        // during the third, so it needs nothing here.
        if (stop == Stop::ByDeactivatingItsOwner) object.setActive(false);
        else if (stop != Stop::FromInsideItsStep) runner.stopRoutine(h);
        EXPECT_FALSE(runner.isRunning(h));
        for (int i = 0; i < 10; ++i) scene.frame(kFrame);
        EXPECT_EQ(steps.size(), 3u);
        // Only the last way has a routine waiting on the step. An entry would mean the stop was
        // taken for a normal end and let it go on.
        EXPECT_TRUE(runner.log.empty()) << "a routine awaiting it ends with it";
        EXPECT_EQ(scene.scheduler().activeCount(), 0u);
    }
}

TEST_F(TimedSteps, AnErrorThrownByTheStepReachesWhoeverRunsTheFrame) {
    // Thrown by the step taken at start: it comes out of the start.
    EXPECT_THROW(runner.startRoutine(timedStep(1.0f, [](float) { throw std::runtime_error("at once"); })),
                 std::runtime_error);
    // A start that throws must leave no half-started routine behind in the scheduler.
    EXPECT_EQ(scene.scheduler().activeCount(), 0u);

    // Thrown midway, inside a routine awaiting it: out of the frame; both end, and a routine started
    // after them keeps its place.
    int calls = 0;
    const RoutineHandle failing = runner.startRoutine(runner.awaiting(timedStep(1.0f, [&](float) {
        // The first call is made at the start, the second in the first frame and the third in the
        // second frame, which is the one run inside the try.
        if (++calls == 3) throw std::runtime_error("a template could not be built");
    })));
    const RoutineHandle other = runner.startRoutine(timedStep(1.0f, record()));
    scene.frame(kFrame);
    std::string what;
    try {
        scene.frame(kFrame);
    } catch (const std::runtime_error& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "a template could not be built");
    EXPECT_FALSE(runner.isRunning(failing));
    EXPECT_TRUE(runner.log.empty()) << "the routine awaiting it does not go on";
    // Read after the failed frame, so the last check holds whether or not the other routine got
    // its step in that frame.
    const std::size_t before = steps.size();
    EXPECT_NO_THROW(scene.frame(kFrame));
    // The failed step is not tried again in the next frame.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(runner.isRunning(other));
    // Exactly one step: the routine is neither lost nor made to catch up on the frame that failed.
    EXPECT_EQ(steps.size(), before + 1) << "the other one steps on";
}

}  // namespace
