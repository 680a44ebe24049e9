/*
 * Checks the timed routines of Helper, which move, turn or scale an object over a given duration.
 * A table of factories lets the same checks run over many routines, while further tests look
 * closely at arcs, moving targets, fading children and early endings. The fixture's runner starts
 * a routine, scene frames carry it on, and the subject's pose is compared before and after. Most
 * figures rest on a frame time that is a power of two, and on a routine taking its first step
 * inside startRoutine unless it waits first.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/scene/Angles.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Helper.h"

namespace {

using game::Helper;

// Something to start routines on, as the game's own components do.
class Runner : public engine::Component {};

// Walks its object at a steady velocity during the tick, which runs before the routines of a frame.
class Walker : public engine::Component {
public:
    explicit Walker(glm::vec3 velocity) : velocity_(velocity) {}

protected:
    // At velocity (3, 0, 1) a frame of 0.0625 s moves the object by (0.1875, 0, 0.0625).
    void onTick(float dt) override { transform().translate(velocity_ * dt); }

private:
    glm::vec3 velocity_;
};

// A power of two, so elapsed times add up exactly and t reaches its stops without rounding.
constexpr float kDt = 0.0625f;

using Factory = std::function<engine::Routine(engine::ObjectRef subject, engine::ObjectRef target, float duration)>;

// One row of the table the general tests loop over. It holds a factory and not a routine, because
// a test needs a fresh one for each run and chooses the duration itself.
struct NamedRoutine {
    std::string name;
    Factory make;
    // Has to match the wait inside the routine: the timing test allows less than one short frame
    // of lateness.
    float initialWait;  // seconds before the first step
};

// Every routine of Helper, animating `subject` (or its children) toward `target` or fixed values.
std::vector<NamedRoutine> allRoutines() {
    // The lambdas capture this by value, since they live on in the returned vector after the local
    // is gone.
    const glm::vec3 far(6.0f, 2.0f, -4.0f);
    return {
        {"ScaleChanger", [](engine::ObjectRef s, engine::ObjectRef, float d) {
             // Both scales differ from the subject's starting 0.5, so even the earliest step shows
             // in its pose.
             return Helper::ScaleChanger(s, glm::vec3(2.0f), glm::vec3(3.0f), d); }, 0.0f},
        {"RotationChanger", [](engine::ObjectRef s, engine::ObjectRef, float d) {
             return Helper::RotationChanger(s, glm::vec3(0, 10, 0), glm::vec3(0, 80, 0), d); }, 0.0f},
        {"MovetoPoint", [far](engine::ObjectRef s, engine::ObjectRef, float d) {
             return Helper::MovetoPoint(s, far, d); }, 0.0f},
        {"MovetoMovingObject", [](engine::ObjectRef s, engine::ObjectRef t, float d) {
             return Helper::MovetoMovingObject(s, t, d); }, 0.0f},
        {"MovetoPointWithRising", [far](engine::ObjectRef s, engine::ObjectRef, float d) {
             return Helper::MovetoPointWithRising(s, far, d); }, 0.0f},
        {"MovetoMovingObjectWithRising", [](engine::ObjectRef s, engine::ObjectRef t, float d) {
             // The last argument is a rotation in Euler degrees that the subject must have reached
             // on arrival; the moving target test checks it.
             return Helper::MovetoMovingObjectWithRising(s, t, d, glm::vec3(0, 90, 0)); }, 0.25f},
        {"FadeIn", [](engine::ObjectRef s, engine::ObjectRef, float d) {
             return Helper::FadeIn(glm::vec3(1.0f), s, d); }, 0.3f},
        {"FadeInForOne", [](engine::ObjectRef s, engine::ObjectRef, float d) {
             return Helper::FadeInForOne(glm::vec3(1.0f), s, d); }, 0.1f},
    };
}

// Everything a routine could touch: the subject's transform and its children's scales.
struct Pose {
    // Compared exactly, float by float, so the smallest step counts as a change. A child gained or
    // lost makes two poses unequal as well.
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    std::vector<glm::vec3> childScales;
    bool operator==(const Pose&) const = default;
};

class HelperTest : public ::testing::Test {
protected:
    // The starting values are chosen so that a step is visible: subject and target stand apart,
    // and the children begin at scale 0 so that fading them in to 1 changes them.
    HelperTest() {
        subject.transform().setPosition(glm::vec3(1.0f, 0.5f, 2.0f));
        subject.transform().setLocalScale(glm::vec3(0.5f));
        for (const char* name : {"item0", "item1", "item2"}) {
            scene.createObject(name, &subject).transform().setLocalScale(glm::vec3(0.0f));
        }
        target.transform().setPosition(glm::vec3(-3.0f, 0.0f, 5.0f));
    }

    Pose pose() const {
        Pose p{subject.transform().position(), subject.transform().rotation(), subject.transform().localScale(), {}};
        for (std::size_t i = 0; i < subject.transform().childCount(); ++i) {
            p.childScales.push_back(subject.transform().child(i).localScale());
        }
        return p;
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) scene.frame(dt);
    }
    double now() const { return scene.clock().time(); }

    // Declared first because the members below are initialised from it in order of declaration.
    // The constructor's body then finds the objects ready.
    engine::Scene scene;
    engine::SceneObject& host = scene.createObject("host");
    Runner& runner = host.addComponent<Runner>();
    engine::SceneObject& subject = scene.createObject("subject");
    engine::SceneObject& target = scene.createObject("target");
};

TEST_F(HelperTest, ANonPositiveDurationTouchesNothing) {
    for (const NamedRoutine& r : allRoutines()) {
        for (float duration : {0.0f, -1.0f}) {
            SCOPED_TRACE(r.name + " over " + std::to_string(duration) + " s");
            const Pose before = pose();
            const engine::RoutineHandle h = runner.startRoutine(r.make(subject.ref(), target.ref(), duration));
            // Twenty frames are 1.25 s, longer than the longest initial wait of 0.3 s, so a
            // routine that waited first and then moved something would be caught.
            frames(20);
            EXPECT_FALSE(runner.isRunning(h));
            EXPECT_TRUE(pose() == before);
        }
    }
}

TEST_F(HelperTest, EachRoutineWaitsItsInitialTimeThenChangesAtOnce) {
    constexpr float fine = 1.0f / 64.0f;  // short frames, so a wait a little off shows
    for (const NamedRoutine& r : allRoutines()) {
        SCOPED_TRACE(r.name);
        frames(1, fine);  // so the step that starts a loop has a frame time to add
        const Pose before = pose();
        const double startedAt = now();
        // The routine runs up to its first pause inside this call, so one without a wait has
        // changed the pose before another frame passes.
        const engine::RoutineHandle h = runner.startRoutine(r.make(subject.ref(), target.ref(), 1.0f));
        if (r.initialWait == 0.0f) {
            EXPECT_FALSE(pose() == before) << "the first step belongs to the start";
        } else {
            // The loop below gives up after 2 s, so a routine that never steps fails the upper
            // bound instead of hanging the test.
            EXPECT_TRUE(pose() == before);
            while (pose() == before && now() - startedAt < 2.0) frames(1, fine);
            const double waited = now() - startedAt;
            EXPECT_GE(waited, r.initialWait - 1e-6);
            // Together the bounds leave a single frame for each wait. For 0.3 s, 19 frames give
            // 0.296875, too early, and 20 give 0.3125, which fits; 21 would be too late.
            EXPECT_LT(waited, r.initialWait + fine);
        }
        // Left running, it would go on changing the subject while the next routine is being
        // measured.
        runner.stopRoutine(h);
    }
}

TEST_F(HelperTest, AMovingTargetIsCaughtExactlyOnTheLastStep) {
    const glm::quat turned = engine::angles::fromEuler(glm::vec3(0, 90, 0));
    for (const NamedRoutine& r : allRoutines()) {
        if (r.name != "MovetoMovingObject" && r.name != "MovetoMovingObjectWithRising") continue;
        SCOPED_TRACE(r.name);
        target.addComponent<Walker>(glm::vec3(3.0f, 0.0f, 1.0f));
        frames(1);
        const engine::RoutineHandle h = runner.startRoutine(r.make(subject.ref(), target.ref(), 0.5f));
        glm::vec3 targetAtLastStep(0.0f);
        // The limit of 100 frames turns a routine that never ends into a failed check below.
        for (int i = 0; i < 100 && runner.isRunning(h); ++i) {
            frames(1);
            // After its last step the routine pauses once more and ends in the following frame.
            // That frame is not recorded, so the value left is where the target stood at the last
            // step.
            if (runner.isRunning(h)) targetAtLastStep = target.transform().position();
        }
        EXPECT_FALSE(runner.isRunning(h));
        EXPECT_EQ(subject.transform().position(), targetAtLastStep);
        // The routine has let go: the target walked on, the subject stayed.
        EXPECT_NE(target.transform().position(), targetAtLastStep);
        if (r.name == "MovetoMovingObjectWithRising") {
            // A quaternion and its negative are the same rotation, so the dot product may be 1 or
            // -1 when the two agree.
            EXPECT_NEAR(std::abs(glm::dot(subject.transform().localRotation(), turned)), 1.0f, 1e-5f);
        }
        // The next pass adds a Walker of its own; with this one still there, both would push the
        // target.
        scene.destroy(*target.getComponent<Walker>());
    }
}

TEST_F(HelperTest, ALevelArcPeaksAboveTheMidpointByTheBowOfItsLength) {
    // A flight along z at height 1: the bow's top comes at t = 0.5, sqrt(1 + d^2 / 4) - 1 above the line,
    // so it falls with the square of a short flight's length.
    struct Flight {
        float length;
        float peak;
    };
    // For length 2 the bow is sqrt(1 + 4 / 4) - 1 = 0.414214. From length 0.5 to 0.1, a fifth, the
    // peak drops about 25 times.
    for (const Flight f : {Flight{2.0f, 0.414214f}, Flight{0.5f, 0.030776f}, Flight{0.1f, 0.001249f}}) {
        const float length = f.length;
        SCOPED_TRACE("length " + std::to_string(length));
        const glm::vec3 start(4.0f, 1.0f, -2.0f);
        const glm::vec3 end = start + glm::vec3(0.0f, 0.0f, length);
        subject.transform().setPosition(start);
        // Gives the step taken inside startRoutine a frame time of 1/16 s to add. Without it the
        // first flight would begin with no time passed and the count of steps would be off by one.
        frames(1);
        const engine::RoutineHandle h = runner.startRoutine(Helper::MovetoPointWithRising(subject.ref(), end, 1.0f));
        float highest = start.y;
        glm::vec3 atHalf(0.0f);
        for (int step = 1; runner.isRunning(h); ++step) {  // step 1 ran at the start: t = step / 16
            const glm::vec3 p = subject.transform().position();
            highest = std::max(highest, p.y);
            // Eight steps of 1/16 s are exactly half of the 1 s flight, so the sample falls on the
            // top of the bow and not beside it.
            if (step == 8) atHalf = p;
            frames(1);
        }
        EXPECT_NEAR(atHalf.y - start.y, f.peak, 2e-6f);
        EXPECT_NEAR(atHalf.z, start.z + length / 2.0f, 1e-5f);
        EXPECT_NEAR(atHalf.x, start.x, 1e-6f);
        // No other step may rise above the middle one, so the arc has its single top there.
        EXPECT_FLOAT_EQ(highest, atHalf.y);
        EXPECT_EQ(subject.transform().position(), end);
    }
}

TEST_F(HelperTest, FadeInScalesTheChildrenOneByOneFromTheLast) {
    // At 0.25 s a child, each fade takes four steps of 0.0625 s.
    const engine::RoutineHandle h = runner.startRoutine(Helper::FadeIn(glm::vec3(1.0f), subject.ref(), 0.25f));
    struct Change {
        double time;
        std::size_t child;
    };
    std::vector<Change> changes;
    Pose last = pose();
    while (runner.isRunning(h) && now() < 5.0) {
        frames(1);
        const Pose p = pose();
        for (std::size_t i = 0; i < 3; ++i) {
            // Only a scale that differs from the previous frame's is noted, so the waits between
            // children appear as gaps in time.
            if (p.childScales[i] != last.childScales[i]) changes.push_back({now(), i});
        }
        last = p;
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_GE(changes.front().time, 0.3 - 1e-6);

    // One child at a time, 2 then 1 then 0, each starting at least 0.1 s after the previous finished.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (order.empty() || order.back() != changes[i].child) {
            // The first change has no predecessor. Once order holds an entry, i is at least 1 and
            // changes[i - 1] exists.
            if (!order.empty()) {
                // A frame to see the last step through, then the 0.1 s wait, rounded up to whole frames.
                const double gap = changes[i].time - changes[i - 1].time;
                // The bounds are 0.1625 and 0.225 s, which only a gap of three frames, 0.1875 s,
                // satisfies.
                EXPECT_GE(gap, 0.1 + kDt - 1e-6);
                EXPECT_LE(gap, 0.1 + 2 * kDt + 1e-6);
            }
            order.push_back(changes[i].child);
        } else {
            EXPECT_DOUBLE_EQ(changes[i].time - changes[i - 1].time, kDt) << "a child's steps are one frame apart";
        }
    }
    // A child that changed again after another had begun would be entered a second time, so this
    // also rules out overlapping fades.
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 1, 0}));
    for (const glm::vec3& s : pose().childScales) EXPECT_EQ(s, glm::vec3(1.0f));
}

TEST_F(HelperTest, FadeInWithoutChildrenEndsAfterItsFirstWait) {
    engine::SceneObject& empty = scene.createObject("empty panel");
    const engine::RoutineHandle h = runner.startRoutine(Helper::FadeIn(glm::vec3(1.0f), empty.ref(), 0.25f));
    while (runner.isRunning(h) && now() < 1.0) frames(1);
    // The clock of this test's own scene starts at zero, so now() is the time waited. Four frames
    // give 0.25 s, too early; five give 0.3125 s, inside the bounds.
    EXPECT_GE(now(), 0.3 - 1e-6);
    EXPECT_LT(now(), 0.3 + kDt);
}

TEST_F(HelperTest, ARoutineEndsWithItsRunnerOrItsObjectsAndLeavesTheLastStep) {
    // The actions share one signature so that they fit one table; each leaves the arguments it
    // does not need unnamed.
    struct Ending {
        std::string name;
        std::function<void(engine::Scene&, Runner&, engine::RoutineHandle, engine::SceneObject& mover,
                           engine::SceneObject& goal)>
            act;
    };
    const std::vector<Ending> endings = {
        {"the runner's object is switched off",
         [](engine::Scene&, Runner& r, engine::RoutineHandle, engine::SceneObject&, engine::SceneObject&) {
             r.object().setActive(false);
         }},
        {"the routine is stopped",
         [](engine::Scene&, Runner& r, engine::RoutineHandle h, engine::SceneObject&, engine::SceneObject&) {
             r.stopRoutine(h);
         }},
        {"the target is destroyed",
         [](engine::Scene& s, Runner&, engine::RoutineHandle, engine::SceneObject&, engine::SceneObject& goal) {
             s.destroy(goal);
         }},
        {"the moving object is destroyed",
         [](engine::Scene& s, Runner&, engine::RoutineHandle, engine::SceneObject& mover, engine::SceneObject&) {
             s.destroy(mover);
         }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        // The first ending switches the host off, and a routine could not keep running on it in
        // the later passes.
        host.setActive(true);
        // Made afresh for each pass, because some endings destroy one of the two.
        engine::SceneObject& mover = scene.createObject("mover");
        engine::SceneObject& goal = scene.createObject("goal");
        goal.transform().setPosition(glm::vec3(8.0f, 0.0f, 0.0f));
        const engine::ObjectRef moverRef = mover.ref();
        const engine::RoutineHandle h = runner.startRoutine(Helper::MovetoMovingObject(moverRef, goal.ref(), 1.0f));
        frames(3);
        // The ending has to cut into a routine that is still under way: 3 frames are 0.1875 s of a
        // 1 s move.
        ASSERT_TRUE(runner.isRunning(h));
        const glm::vec3 reached = mover.transform().position();
        EXPECT_GT(reached.x, 0.0f);
        e.act(scene, runner, h, mover, goal);
        frames(5);
        EXPECT_FALSE(runner.isRunning(h));
        // The reference tests false once the mover is destroyed, so its position is read only in
        // the endings that leave it alive.
        if (moverRef) {
            EXPECT_EQ(moverRef->transform().position(), reached);
        }
    }
}

}  // namespace
