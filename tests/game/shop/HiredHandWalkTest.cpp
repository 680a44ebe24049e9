// A hired hand walking to the cash box on his agent: he follows a cash box that moves, raises "gocash"
// in the frame he comes within his stopping distance, and stops facing the world's forward direction;
// one who cannot get there keeps walking.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "HiredHandWorld.h"

#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"

using namespace handtest;

namespace {

constexpr const char* kWalkingState = "WalkingToCashBox";
constexpr const char* kAtCashBoxState = "AtCashBox";

class HiredHandWalkTest : public HiredHandWorld {
protected:
    void SetUp() override {
        HiredHandWorld::SetUp();
        ground(glm::vec3(0.0f), glm::vec3(40.0f, 0.0f, 40.0f));
        target = &scene.createObject("Till");
        target->transform().setPosition({0, 0, 0});
    }
    void ground(const glm::vec3& at, const glm::vec3& size) {
        SceneObject& o = scene.createObject("Ground");
        o.transform().setPosition(at);
        o.addComponent<WalkableSurface>().size = size;
        scene.system<NavWorld>().build();
    }
    // The hand is there as his callback reads it: the walk left within his stopping distance.
    static bool within(const NavAgent& a) {
        return !a.pathPending() && a.remainingDistance() <= std::max(a.stoppingDistance, 0.05f);
    }
    static float flatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    SceneObject* target = nullptr;
};

TEST_F(HiredHandWalkTest, HeFollowsAMovingCashBoxAndStopsThereFacingForward) {
    Hand hand = makeHand({12, 0, 12}, target);
    buy(hand);
    hand.buy->HireMeAfterSave();
    run(1.0f);
    ASSERT_EQ(hand.machine->currentState(), kWalkingState);
    const glm::vec3 moved{-6.0f, 0.0f, 4.0f};
    target->transform().setPosition(moved);

    int arrivedFrame = -1;
    for (int f = 0; f < 2000 && hand.machine->currentState() == kWalkingState; ++f) {
        frames(1);
        if (arrivedFrame < 0 && within(*hand.agent)) {
            arrivedFrame = f;
            EXPECT_TRUE(hand.machine->getTrigger("gocash")) << "raised in the frame he comes within reach";
        }
    }
    ASSERT_EQ(hand.machine->currentState(), kAtCashBoxState);
    EXPECT_LE(flatDistance(hand.root->transform().position(), moved), hand.agent->stoppingDistance + 0.1f)
        << "he went where the cash box is now, not where it was";
    const glm::quat facing = hand.root->transform().rotation();
    EXPECT_NEAR(std::abs(facing.w), 1.0f, 1e-5f) << "turned to rotation (0, 0, 0)";
    EXPECT_LE(flatDistance(hand.agent->destination(), hand.root->transform().position()), 0.05f)
        << "his agent was told to stay where it stands";
    const glm::vec3 stood = hand.root->transform().position();
    run(2.0f);
    EXPECT_LE(flatDistance(hand.root->transform().position(), stood), 0.05f);
    EXPECT_NEAR(std::abs(hand.root->transform().rotation().w), 1.0f, 1e-5f) << "and stays so";
    EXPECT_EQ(hand.machine->currentState(), kAtCashBoxState);
}

TEST_F(HiredHandWalkTest, OneWhoCannotGetCloseEnoughKeepsWalking) {
    // The cash box stands on ground of its own that no walk reaches.
    ground({60, 0, 0}, {6, 0, 6});
    target->transform().setPosition({60, 0, 0});
    Hand hand = makeHand({12, 0, 12}, target);
    buy(hand);
    hand.buy->HireMeAfterSave();
    run(15.0f);
    EXPECT_EQ(hand.machine->currentState(), kWalkingState);
    EXPECT_FALSE(hand.machine->getTrigger("gocash"));
    EXPECT_GT(hand.root->transform().position().x, 15.0f) << "he walked as close as he could";
}

}  // namespace
