// An error escaping a timed routine or a delayed call reaches whoever runs the frame, the routine that
// failed (and those awaiting it) ends, and everything else keeps its place.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class Failing : public Component {
public:
    std::vector<std::string> log;

    Routine failsAfter(int frames) {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
        log.push_back("throws");
        throw std::runtime_error("a template could not be built");
    }
    Routine awaitsAFailure() {
        log.push_back("parent in");
        co_await failsAfter(1);
        log.push_back("parent after the child");  // never: the failure ends the parent too
    }
    Routine ticks() {
        for (;;) {
            log.push_back("tick");
            co_await nextFrame();
        }
    }
    void failingCall() {
        log.push_back("call");
        throw std::runtime_error("a money pile could not be built");
    }
};

class RoutineErrors : public ::testing::Test {
protected:
    Scene scene;
    SceneObject& object = scene.createObject("Runner");
    Failing& c = object.addComponent<Failing>();

    // Runs a frame and returns what escaped it ("" when nothing did).
    std::string frame() {
        try {
            scene.frame(0.1f);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(RoutineErrors, AFailureReachesTheFrameEndsTheRoutineAndTheOthersGoOn) {
    scene.frame(0.1f);  // starts the component
    const RoutineHandle fails = c.startRoutine(c.failsAfter(1));
    const RoutineHandle ticks = c.startRoutine(c.ticks());
    EXPECT_EQ(frame(), "a template could not be built");
    EXPECT_FALSE(c.isRunning(fails));
    EXPECT_TRUE(c.isRunning(ticks));
    // The ticking routine was started after the failing one: it waits for the next frame, then runs on.
    c.log.clear();
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(c.log, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(RoutineErrors, AFailureInsideAnAwaitedRoutineEndsTheRoutineAwaitingIt) {
    scene.frame(0.1f);
    const RoutineHandle parent = c.startRoutine(c.awaitsAFailure());
    EXPECT_EQ(frame(), "a template could not be built");
    EXPECT_FALSE(c.isRunning(parent));
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(c.log, (std::vector<std::string>{"parent in", "throws"}));
}

TEST_F(RoutineErrors, AFailureBeforeTheFirstWaitReachesWhoeverStartedIt) {
    scene.frame(0.1f);
    EXPECT_THROW(c.startRoutine(c.failsAfter(0)), std::runtime_error);
    EXPECT_EQ(frame(), "");
}

TEST_F(RoutineErrors, AFailingDelayedOrRepeatingCallReachesTheFrameOnceAndIsOver) {
    scene.frame(0.1f);
    for (const bool repeating : {false, true}) {
        c.log.clear();
        const RoutineHandle call = repeating ? c.callRepeating(&Failing::failingCall, 0.15f, 0.1f)
                                             : c.callLater(&Failing::failingCall, 0.15f);
        EXPECT_EQ(frame(), "") << "not due before its delay";
        EXPECT_EQ(frame(), "a money pile could not be built") << (repeating ? "repeating" : "once");
        EXPECT_FALSE(c.isRunning(call));
        EXPECT_EQ(frame(), "");
        EXPECT_EQ(c.log, std::vector<std::string>{"call"}) << "a failed call never fires again";
    }
}

TEST_F(RoutineErrors, AFailedRoutineIsGoneWhenItsObjectIsDestroyedAfterwards) {
    scene.frame(0.1f);
    c.startRoutine(c.failsAfter(1));
    c.startRoutine(c.ticks());
    EXPECT_NE(frame(), "");
    scene.destroy(object);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(scene.scheduler().activeCount(), 0u);
}

}  // namespace
