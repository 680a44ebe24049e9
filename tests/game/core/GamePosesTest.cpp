// The game's poses as plain numbers, once the game's content is registered with the pose animator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/PoseAnimator.h"
#include "engine/render/PoseTestSupport.h"
#include "engine/render/RenderTestSupport.h"
#include "game/core/GameContent.h"

namespace {

using engine::ModelPose;
using engine::PoseAnimator;
using engine::PoseLayout;
using Pose = PoseAnimator::Pose;

using render_test::evaluate;
using render_test::placed;

// A pose of the game by name, its content registered first.
Pose gamePose(const char* name) {
    game::registerGameContent();
    return PoseAnimator::poseNamed(name);
}

class GamePoses : public ::testing::Test {
protected:
    // Looked up by name because these numbers are handed out at registration. The fixture is built
    // anew for each test, which relies on repeated registration keeping them.
    const Pose lasso = gamePose("lasso");
    const Pose caught = gamePose("caught");
};

TEST_F(GamePoses, PoseNamesAreTheirOwnAndTheRuntimesStayAsTheyWere) {
    // An unknown name falls back to Idle, so being different from Idle is the proof that the name
    // was registered.
    EXPECT_NE(lasso, Pose::Idle) << "lasso is known by name";
    EXPECT_NE(caught, Pose::Idle) << "caught is known by name";
    EXPECT_NE(lasso, caught);
    // The last rows pin the fallback: an empty name, an unknown one and a wrong capital all give
    // Idle.
    const std::pair<const char*, Pose> names[] = {{"idle", Pose::Idle}, {"walk", Pose::Walk}, {"run", Pose::Run},
                                                  {"lasso", lasso},     {"caught", caught},   {"", Pose::Idle},
                                                  {"dance", Pose::Idle}, {"Walk", Pose::Idle}, {"Lasso", Pose::Idle}};
    for (const auto& [name, pose] : names) EXPECT_EQ(PoseAnimator::poseNamed(name), pose) << name;
    game::registerGameContent();
    EXPECT_EQ(PoseAnimator::poseNamed("lasso"), lasso) << "registering again keeps the numbers";
}

TEST_F(GamePoses, LassoCirclesTheRightArmOverhead) {
    const auto man = render_test::cowboy();
    const PoseLayout layout = PoseLayout::of(man);
    glm::vec3 first{};
    float travelled = 0;
    // Eight samples 0.07 s apart cover the times from 0 to 0.49 s.
    for (int i = 0; i < 8; ++i) {
        const ModelPose pose = evaluate(layout, lasso, i * 0.07f);
        // The point is given in the part's own space: y = -0.5 is the hand's end of part 5, y =
        // 0.5 the shoulder's.
        const glm::vec3 hand = placed(pose, man, 5, {0, -0.5f, 0});
        const glm::vec3 shoulder = placed(pose, man, 5, {0, 0.5f, 0});
        EXPECT_GT(hand.y, shoulder.y + 0.4f) << "hand above the shoulder";
        if (i == 0) first = hand;
        // Keeps the greatest distance from the first sample, not the length of the path, so
        // trembling near one spot cannot add up to 0.3.
        travelled = std::max(travelled, glm::distance(hand, first));
        const glm::vec3 leftHand = placed(pose, man, 4, {0, -0.5f, 0});
        EXPECT_LT(leftHand.y, 1.2f) << "the other arm stays down";
    }
    EXPECT_GT(travelled, 0.3f) << "the hand goes round";
}

TEST_F(GamePoses, CaughtTurnsTheAnimalOverWithLegsUp) {
    const auto parts = render_test::sheep();
    const PoseLayout layout = PoseLayout::of(parts);
    for (float t : {0.0f, 0.13f, 0.5f}) {
        const ModelPose pose = evaluate(layout, caught, t);
        const glm::vec3 body = placed(pose, parts, 0, {0, 0, 0});
        // Parts 3 to 6 are the legs, and y = -0.5 is the lower end of each, so it lies above the
        // body only when the animal is turned over.
        for (std::size_t leg = 3; leg <= 6; ++leg) {
            EXPECT_GT(placed(pose, parts, leg, {0, -0.5f, 0}).y, body.y + 0.3f) << "hoof " << leg << " up, t " << t;
        }
        // With w = 1 the root's translation counts too. The centre has to map onto itself, so the
        // turn pivots there and not about the origin.
        EXPECT_NEAR(glm::distance(glm::vec3(pose.root.matrix() * glm::vec4(layout.centre(), 1)), layout.centre()), 0.0f,
                    1e-4f)
            << "turned over in place";
    }
    EXPECT_NE(evaluate(layout, caught, 0.0f).root.rotation, evaluate(layout, caught, 0.1f).root.rotation)
        << "it wriggles";
}

}  // namespace
