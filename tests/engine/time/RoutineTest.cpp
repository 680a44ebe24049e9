/*
 * Runs routines and delayed calls on a component inside a scene and checks the frame in which
 * their steps land. The component's methods write stamped entries to a list, the fixture advances
 * the scene by fixed frame times, and the tests compare the entries, whether a handle is still
 * running and how many routines the scheduler holds. Starting a routine runs it at once up to its
 * first wait, so its first entries carry the frame count of the start; what follows a wait needs
 * frames to be run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A component to run routines on; records the frame of every step the routines take.
class Runner : public Component {
public:
    std::vector<std::string> log;
    // Where the steps go: a test that destroys the runner points it at a list of its own, which it
    // can still read afterwards.
    std::vector<std::string>* sink = &log;

    // The frame count is 0 until the first frame has run, so whatever runs inside a start made
    // before it is stamped "@0".
    std::string stamp(const char* what) const {
        return std::string(what) + "@" + std::to_string(scene().clock().frameCount());
    }

    Routine waitSeconds(float s) {
        sink->push_back(stamp("before"));
        co_await seconds(s);
        sink->push_back(stamp("after"));
    }
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            sink->push_back(stamp("step"));
            co_await nextFrame();
        }
        sink->push_back(stamp("done"));
    }
    Routine stopsItself() {
        // The test stores the handle in self after startRoutine has returned, so self is usable
        // after this wait but not before it.
        co_await nextFrame();
        sink->push_back(stamp("first"));
        // Stopping does not cut the method off here: it goes on to its next co_await, and that one
        // does not come back.
        stopRoutine(self);
        sink->push_back(stamp("goes on to its wait"));
        co_await nextFrame();
        sink->push_back(stamp("never"));
    }
    Routine child(int id) {
        sink->push_back("child" + std::to_string(id) + " " + stamp("in"));
        co_await nextFrame();
        sink->push_back("child" + std::to_string(id) + " " + stamp("out"));
    }
    Routine parent() {
        sink->push_back(stamp("parent"));
        co_await child(1);
        co_await child(2);
        sink->push_back(stamp("parent done"));
    }
    Routine realTimed(float s) {
        co_await realSeconds(s);
        sink->push_back(stamp("real"));
    }
    void ping() { sink->push_back(stamp("ping")); }

    RoutineHandle self;
};

class Routines : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the object needs the scene and the runner
    // needs the object, so the scene stays first.
    Scene scene;
    SceneObject& object = scene.createObject("Runner");
    Runner& runner = object.addComponent<Runner>();

    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) scene.frame(dt);
    }
};

TEST_F(Routines, StartRunsToTheFirstWaitAndASecondsWaitResumesOnTheFirstFrameAfterIt) {
    frames(1);  // frame 1
    struct Case {
        float wait;
        float dt;
        int resumeAfterFrames;
    };
    // 0.25 s at 0.1 s a frame: 0.3 s is the first frame at which it has passed.
    // 0.3 s at 0.1 s: rounding of the summed frame times must not push it one frame late.
    // 0.25 s at 1/60 s: exactly 15 frames.
    const Case cases[] = {{0.25f, 0.1f, 3}, {0.3f, 0.1f, 3}, {0.25f, 1.0f / 60.0f, 15}, {0.0f, 0.1f, 1}};
    // A wait of 0 s still costs one frame: it neither falls through at once nor takes two.
    for (const Case& c : cases) {
        runner.log.clear();
        const std::uint64_t startFrame = scene.clock().frameCount();
        runner.startRoutine(runner.waitSeconds(c.wait));
        ASSERT_EQ(runner.log.size(), 1u) << "ran up to its wait at once";
        int n = 0;
        // The cap of 100 frames keeps a routine that fails to resume from hanging the test.
        while (runner.log.size() < 2 && n < 100) {
            scene.frame(c.dt);
            ++n;
        }
        EXPECT_EQ(n, c.resumeAfterFrames) << "wait " << c.wait << " dt " << c.dt;
        // For the first case the start is in frame 1 and the wait takes 3 frames, which gives
        // "after@4".
        EXPECT_EQ(runner.log[1], "after@" + std::to_string(startFrame + static_cast<std::uint64_t>(n)));
    }
}

TEST_F(Routines, StopByHandleAndStopAll) {
    RoutineHandle h = runner.startRoutine(runner.everyFrame(10));
    EXPECT_TRUE(runner.isRunning(h));
    frames(2);
    runner.stopRoutine(h);
    EXPECT_FALSE(runner.isRunning(h));
    frames(3);
    // One step at the start and one in each of the two frames before the stop; the three frames
    // after it add none.
    EXPECT_EQ(runner.log.size(), 3u);
    runner.stopRoutine(h);  // stopping a finished routine is harmless

    runner.startRoutine(runner.everyFrame(10));
    runner.startRoutine(runner.everyFrame(10));
    EXPECT_EQ(scene.scheduler().activeCount(), 2u);
    runner.stopAllRoutines();
    EXPECT_EQ(scene.scheduler().activeCount(), 0u);
}

TEST_F(Routines, DeactivatingTheObjectEndsThemButDisablingTheComponentDoesNot) {
    SceneObject& child = scene.createObject("Child", &object);
    Runner& inner = child.addComponent<Runner>();
    RoutineHandle h = runner.startRoutine(runner.everyFrame(10));
    RoutineHandle hi = inner.startRoutine(inner.everyFrame(10));

    // Disabling touches the component alone and its object stays active, so the routine has to
    // survive the next frame.
    runner.setEnabled(false);
    frames(1);
    EXPECT_TRUE(runner.isRunning(h));

    object.setActive(false);  // the parent going inactive ends the child's routines too
    EXPECT_FALSE(runner.isRunning(h));
    EXPECT_FALSE(inner.isRunning(hi));
    object.setActive(true);
    frames(2);
    // The two entries are the step at the start and the one in the frame run while the component
    // was disabled.
    EXPECT_EQ(runner.log.size(), 2u) << "nothing resumes after reactivation";
    EXPECT_FALSE(runner.startRoutine(runner.everyFrame(1)) == RoutineHandle{}) << "can start again once active";

    object.setActive(false);
    // A refused start gives back a default handle, which is how a caller can tell it from a real
    // one.
    EXPECT_EQ(runner.startRoutine(runner.everyFrame(1)), RoutineHandle{}) << "nothing starts on an inactive object";
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
    runner.self = runner.startRoutine(runner.stopsItself());
    frames(1);
    EXPECT_FALSE(runner.isRunning(runner.self));
    frames(3);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"first@1", "goes on to its wait@1"}));
    EXPECT_EQ(scene.scheduler().activeCount(), 0u);
}

TEST_F(Routines, ARoutineOnAnotherComponentsMethodEndsWhenThatComponentIsDestroyed) {
    SceneObject& other = scene.createObject("Other");
    Runner& target = other.addComponent<Runner>();
    std::vector<std::string> steps;
    // The list belongs to the test, so it can be read after the target and its own log are gone.
    target.sink = &steps;
    // Started on `runner` (its owner), running `target`'s method.
    RoutineHandle h = runner.startRoutine(target.everyFrame(10));
    frames(1);
    other.setActive(false);  // only the owner's activity counts
    frames(1);
    EXPECT_TRUE(runner.isRunning(h));
    scene.destroy(other);
    // The method runs with `target` as its `this`, so resuming it after the destruction would use
    // a dead component; the routine ends at once although its owner lives on.
    EXPECT_FALSE(runner.isRunning(h));
    frames(2);  // `target` is gone after the first of these
    // The steps are the one at the start, the one in the first frame and the one taken while the
    // other object was inactive.
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(Routines, AwaitingARoutineRunsItInside) {
    runner.startRoutine(runner.parent());
    frames(3);
    // The second child starts in frame 1, the frame in which the first one ends, so two children
    // of one wait each take two frames in all.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"parent@0", "child1 in@0", "child1 out@1", "child2 in@1",
                                                    "child2 out@2", "parent done@2"}));
}

TEST_F(Routines, RealTimeWaitsIgnoreTheTimeScale) {
    scene.clock().setTimeScale(0.0f);
    runner.startRoutine(runner.realTimed(0.2f));
    runner.startRoutine(runner.waitSeconds(0.2f));
    frames(5);
    // With the scale at 0 the game-time wait stays at its "before" entry, while 0.2 s of real time
    // pass in two frames of 0.1 s.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"before@0", "real@2"}));
}

TEST_F(Routines, DelayedAndRepeatingCallsKeepTheirBeat) {
    runner.callLater(&Runner::ping, 0.25f);
    frames(4);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"ping@3"}));
    EXPECT_FALSE(runner.isCalling(&Runner::ping));

    runner.log.clear();
    runner.callRepeating(&Runner::ping, 0.2f, 0.3f);  // due at 0.2, 0.5, 0.8 s from now
    EXPECT_TRUE(runner.isCalling(&Runner::ping));
    frames(9, 0.1f);
    // The calls are counted from frame 4, so 0.2, 0.5 and 0.8 s come to frames 6, 9 and 12; the
    // next would be due in frame 15, after the cancel.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"ping@6", "ping@9", "ping@12"}));
    runner.cancelCalls(&Runner::ping);
    frames(5);
    EXPECT_EQ(runner.log.size(), 3u);

    runner.callLater(&Runner::ping, 0.1f);
    object.setActive(false);  // calls share the routines' ownership
    object.setActive(true);
    frames(3);
    // The pending call was dropped by the deactivation, and switching the object on again does not
    // bring it back.
    EXPECT_EQ(runner.log.size(), 3u);
}

}  // namespace
