// Poses as plain numbers: which parts move, which way, and which stay still.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/render/PoseAnimator.h"
#include "PoseTestSupport.h"

namespace {

using engine::ModelPose;
using engine::PartRole;
using engine::PoseAnimator;
using engine::PoseLayout;
using Pose = PoseAnimator::Pose;

// The turn of a part about the model's x axis, in degrees, signed (legs swing about x).
float pitch(const ModelPose& pose, std::size_t part) {
    // A quaternion's angle comes out without a sign, so the direction has to be read from its
    // axis. A turn of -30 degrees about x comes back as 30 degrees about (-1, 0, 0), and the sign
    // of axis.x turns that into -30.
    const glm::quat q = pose.parts[part].rotation;
    const float angle = glm::degrees(glm::angle(q));
    const glm::vec3 axis = glm::axis(q);
    // Near zero the axis carries no direction, so the angle is cut to exactly 0. A turn purely
    // about y or z also gives 0, because the sign of a zero axis.x is 0.
    return angle < 1e-3f ? 0.0f : angle * glm::sign(axis.x);
}

using render_test::evaluate;
using render_test::placed;

TEST(PoseAnimator, PoseNamesAndTheFallbackToIdle) {
    // The lookup is exact and case-sensitive: "Walk" is as unknown as "dance", and both give Idle,
    // as does the empty name.
    const std::pair<const char*, Pose> names[] = {{"idle", Pose::Idle}, {"walk", Pose::Walk}, {"run", Pose::Run},
                                                  {"", Pose::Idle},     {"dance", Pose::Idle}, {"Walk", Pose::Idle}};
    for (const auto& [name, pose] : names) EXPECT_EQ(PoseAnimator::poseNamed(name), pose) << name;
}

TEST(PoseAnimator, ADefinedPoseIsFoundByNameAndMovesThePartsItsFunctionMoves) {
    const auto parts = render_test::sheep();
    const PoseLayout layout = PoseLayout::of(parts);
    // The definition is made on the class, not on an object, so the name must not be one that
    // other tests rely on being unknown, such as "dance" or "moonwalk".
    const Pose nod = PoseAnimator::define("test-nod", [](const PoseLayout& l, float time, ModelPose& out) {
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l.role(i) == PartRole::Head) out.parts[i].rotation = glm::angleAxis(glm::radians(30.0f * time), glm::vec3(1, 0, 0));
        }
    });
    EXPECT_GT(static_cast<int>(nod), static_cast<int>(Pose::Run)) << "after the runtime's own";
    EXPECT_EQ(PoseAnimator::poseNamed("test-nod"), nod);
    // At one second the function turns the head by 30 * 1 = 30 degrees, so the expected pitch can
    // be read straight from it.
    const ModelPose pose = evaluate(layout, nod, 1.0f);
    EXPECT_NEAR(pitch(pose, 1), 30.0f, 1e-3f);
    EXPECT_TRUE(pose.parts[3].isIdentity()) << "what the function leaves alone stays at rest";
    EXPECT_EQ(pose.matrices[2], pose.matrices[1]) << "parts of a role move together";

    // Defined again: the same number, the new movement.
    const Pose again = PoseAnimator::define("test-nod", [](const PoseLayout&, float, ModelPose&) {});
    EXPECT_EQ(again, nod);
    // The old number is used on purpose: it must now reach the empty function, and the head must
    // be back at rest with nothing left of the earlier nod.
    EXPECT_TRUE(evaluate(layout, nod, 1.0f).parts[1].isIdentity());
}

TEST(PoseAnimator, LimbsTurnAboutTheirUpperEnds) {
    const auto parts = render_test::sheep();
    const PoseLayout layout = PoseLayout::of(parts);
    EXPECT_TRUE(layout.animated());
    // The leg is centred at y 0.25 and is 0.5 tall, so its top is at 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(layout.pivot(3).y, 0.5f, 1e-5f) << "front-left leg hangs from its top";
    EXPECT_NEAR(layout.pivot(3).x, -0.25f, 1e-5f);
    EXPECT_EQ(layout.pivot(2), layout.pivot(1)) << "the eye nods with the head it belongs to";
    // The head is the highest part: 0.95 + 0.35 / 2 = 1.125, against 0.75 + 0.3 = 1.05 for the
    // body.
    EXPECT_NEAR(layout.height(), 1.125f, 1e-4f) << "hooves to the top of the head";
}

TEST(PoseAnimator, WalkSwingsLegsInOppositePairsAndArmsAgainstTheLegs) {
    const auto parts = render_test::sheep();
    const PoseLayout layout = PoseLayout::of(parts);
    const ModelPose walk = evaluate(layout, Pose::Walk, 0.2f);  // a quarter stride: full swing
    // The numbers follow the order of the parts in sheep(): 3 and 4 are the front legs, 5 and 6
    // the back ones, left before right.
    const float fl = pitch(walk, 3), fr = pitch(walk, 4), bl = pitch(walk, 5), br = pitch(walk, 6);
    EXPECT_GT(std::abs(fl), 20.0f);
    EXPECT_NEAR(fl, br, 1e-3f) << "diagonal legs step together";
    EXPECT_NEAR(fr, bl, 1e-3f);
    EXPECT_NEAR(fl, -fr, 1e-3f) << "the two pairs swing opposite ways";
    EXPECT_GT(walk.parts[0].translation.y, 0.0f) << "the body bobs";

    // The swung leg's hip stays where it was, its hoof moves along the walking direction (z).
    const glm::vec3 hip = placed(walk, parts, 3, {0, 0.5f, 0}), hoof = placed(walk, parts, 3, {0, -0.5f, 0});
    // The local point (0, 0.5, 0) is the top of the leg, which is its pivot, so a pure rotation
    // must leave it in place.
    EXPECT_NEAR(glm::distance(hip, glm::vec3(-0.25f, 0.5f, 0.3f)), 0.0f, 1e-4f);
    // The hoof hangs 0.5 below the hip, so a swing of 20 degrees already carries it 0.5 * sin(20)
    // = 0.17 along z.
    EXPECT_GT(std::abs(hoof.z - 0.3f), 0.1f);
    EXPECT_NEAR(hoof.x, -0.25f, 1e-4f);

    const auto man = render_test::cowboy();
    const PoseLayout biped = PoseLayout::of(man);
    const ModelPose step = evaluate(biped, Pose::Walk, 0.2f);
    EXPECT_NEAR(pitch(step, 2), -pitch(step, 3), 1e-3f) << "left and right legs alternate";
    // A negative product means that the two pitches have opposite signs and that neither is zero.
    EXPECT_LT(pitch(step, 4) * pitch(step, 2), 0.0f) << "the left arm swings against the left leg";
    EXPECT_NEAR(pitch(step, 4), -pitch(step, 5), 1e-3f);
}

TEST(PoseAnimator, RunIsFasterAndLargerThanWalk) {
    const PoseLayout layout = PoseLayout::of(render_test::sheep());
    float walkMax = 0, runMax = 0;
    int walkFlips = 0, runFlips = 0;
    float lastWalk = 0, lastRun = 0;
    for (int i = 0; i <= 200; ++i) {
        // The samples run from 0 to 2 seconds in steps of 10 ms, which is two and a half walking
        // strides at 0.2 seconds to the quarter.
        const float t = i * 0.01f;
        const float w = pitch(evaluate(layout, Pose::Walk, t), 3), r = pitch(evaluate(layout, Pose::Run, t), 3);
        walkMax = std::max(walkMax, std::abs(w));
        runMax = std::max(runMax, std::abs(r));
        // The comparison adds 1 whenever the leg changes between swinging positive and not, so -5
        // followed by 3 counts and 3 followed by 4 does not. More flips in the same time mean a
        // faster stride.
        walkFlips += (w > 0) != (lastWalk > 0);
        runFlips += (r > 0) != (lastRun > 0);
        lastWalk = w;
        lastRun = r;
    }
    EXPECT_GT(runMax, walkMax * 1.3f);
    EXPECT_GT(runFlips, walkFlips);
}

TEST(PoseAnimator, IdleBreathesWithTheLegsStillAndUnknownPosesAreIdle) {
    const auto parts = render_test::sheep();
    const PoseLayout layout = PoseLayout::of(parts);
    // Both start beyond the far end of the expected range, so the first sample replaces them.
    float lowest = 1, highest = -1;
    for (float t : {0.0f, 0.4f, 0.7f, 1.3f, 2.1f, 2.5f}) {
        const ModelPose idle = evaluate(layout, Pose::Idle, t);
        for (std::size_t leg = 3; leg <= 6; ++leg) EXPECT_TRUE(idle.parts[leg].isIdentity()) << "t " << t;
        EXPECT_TRUE(idle.parts[8].isIdentity()) << "the unposed patch stays put";
        lowest = std::min(lowest, idle.parts[0].translation.y);
        highest = std::max(highest, idle.parts[0].translation.y);

        // A pose name nobody knows looks exactly like idle.
        const ModelPose unknown = evaluate(layout, PoseAnimator::poseNamed("moonwalk"), t);
        // The unknown name resolves to Idle itself, so the same calculation runs twice and the
        // matrices can be compared exactly, without a tolerance.
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(unknown.matrices[i], idle.matrices[i]);
    }
    EXPECT_GT(highest - lowest, 0.005f) << "breathing shows";
    EXPECT_LT(highest - lowest, 0.05f) << "but only just";
}

}  // namespace
