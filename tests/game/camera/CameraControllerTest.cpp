/*
 * Drives a camera director frame by frame in a bare scene and checks its two jobs: easing after a
 * player, and lending the view to a rig for a while. The view is lent by priority alone: a move
 * raises its rig from 5 to 10 and later writes 5 back. The fixture shares one director, one rig
 * and one caller that hosts the moves' routines, and time passes only through frames(), so waits
 * are counted in fixed steps.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraRig.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraController.h"

using namespace engine;
using game::CameraController;

namespace {

constexpr float kDt = 0.02f;

// Starts the director's moves from its own component, as a pen or a buy zone does.
class Caller : public Component {};

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.beginBatch();
        director = &scene.createObject("Director").addComponent<CameraController>();
        rig = &scene.createObject("Rig").addComponent<CameraRig>();
        rig->priority = 5;
        caller = &scene.createObject("Caller").addComponent<Caller>();
        scene.endBatch();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    Scene scene;
    CameraController* director = nullptr;
    CameraRig* rig = nullptr;
    Caller* caller = nullptr;
};

TEST_F(CameraControllerTest, TheFollowEasesOntoThePlayerWithoutOvershootAndStaysPutWithoutOne) {
    EXPECT_EQ(CameraController::instance, director);
    director->transform().setPosition({1, 2, 3});
    frames(20);
    EXPECT_EQ(director->transform().position(), glm::vec3(1, 2, 3)) << "nobody to follow";

    SceneObject& player = scene.createObject("Cowboy");
    player.transform().setPosition({11, 2, 3});
    director->player = &player;
    director->smoothing = 0.3f;
    // Starts at the director's own x, so even the first frame is checked for moving backwards.
    float last = 1.0f;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        const float x = director->transform().position().x;
        EXPECT_GE(x, last - 1e-5f) << "never turns back";
        EXPECT_LE(x, 11.0f + 1e-5f) << "never passes the player";
        last = x;
    }
    EXPECT_NEAR(last, 11.0f, 1e-3f);
    // The director still refers to the player when it is destroyed; the follow has to cope with
    // that and keep its last position.
    scene.destroy(player);
    frames(2);
    EXPECT_NEAR(director->transform().position().x, 11.0f, 1e-3f);
}

TEST_F(CameraControllerTest, OneSmoothingStepMatchesTheSpringFormula) {
    glm::vec3 velocity(0.0f);
    const glm::vec3 next = CameraController::SmoothDamp({0, 0, 0}, {10, 0, 0}, velocity, 1.0f, 0.1f);
    // omega 2, x 0.2, k = 1 / (1 + 0.2 + 0.0192 + 0.00188)
    const float k = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
    // The offset is -10 and the velocity term (0 + 2 * -10) * 0.1 = -2. With k about 0.819, x
    // lands near 0.173 and the velocity near 3.276.
    EXPECT_NEAR(next.x, 10.0f + (-10.0f + -2.0f) * k, 1e-4f);
    EXPECT_NEAR(velocity.x, (0.0f - 2.0f * -2.0f) * k, 1e-4f);
}

TEST_F(CameraControllerTest, EachMoveWaitsHoldsAtTenAndGivesTheViewBackAtFive) {
    struct Case {
        const char* name;
        engine::Ref<CameraRig> CameraController::*rigField;
        engine::Routine (CameraController::*move)();
        float before, hold;
    };
    const Case cases[] = {
        {"CameraZoomInForSec", &CameraController::secondCam, &CameraController::CameraZoomInForSec, 0, 1},
        {"CameraZoomExtendLeft", &CameraController::expandLeft, &CameraController::CameraZoomExtendLeft, 0, 3.6f},
        {"CameraZoomExtendRight", &CameraController::expandRight, &CameraController::CameraZoomExtendRight, 0, 4},
        {"CamerGoCustomer", &CameraController::customerShowCamera, &CameraController::CamerGoCustomer, 2, 4},
        {"ThirdBuyPlace", &CameraController::thirdBuyPlace, &CameraController::ThirdBuyPlace, 0.5f, 2},
        {"AuctionPlaceZoom", &CameraController::auctionArea, &CameraController::AuctionPlaceZoom, 0.5f, 1.5f},
        {"SheriffPlaceZoom", &CameraController::sherifAreeeaa, &CameraController::SheriffPlaceZoom, 0.5f, 1.5f},
        {"CaveDoorZoom", &CameraController::caveDoor, &CameraController::CaveDoorZoom, 0, 5.2f},
    };
    for (const Case& c : cases) {
        director->*c.rigField = rig;
        rig->priority = 5;
        // The inner parentheses are required, because a call binds tighter than the member-pointer
        // operator.
        caller->startRoutine((director->*c.move)());
        // Adding 0.5 rounds to the nearest frame, since the float division may fall just short of
        // a whole number: 3.6 s gives 180.
        const int beforeFrames = static_cast<int>(c.before / kDt + 0.5f);
        const int holdFrames = static_cast<int>(c.hold / kDt + 0.5f);
        // With no wait beforehand the rig must be at 10 as soon as the routine starts, before any
        // frame. Otherwise the change is bracketed by a frame either side: 0.5 s is 25 frames, so
        // 5 is expected after 24 and 10 after 26.
        if (beforeFrames > 1) {
            frames(beforeFrames - 1);
            EXPECT_EQ(rig->priority, 5) << c.name;
            frames(2);
        }
        EXPECT_EQ(rig->priority, 10) << c.name;
        frames(holdFrames - 2);
        EXPECT_EQ(rig->priority, 10) << c.name;
        frames(3);
        EXPECT_EQ(rig->priority, 5) << c.name;
        // Unhooks the rig so that the next move can reach it only through its own field.
        director->*c.rigField = engine::Ref<CameraRig>();
    }
}

TEST_F(CameraControllerTest, OverlappingMovesOnOneRigGiveTheViewBackWhenTheEarlierEnds) {
    director->secondCam = rig;
    caller->startRoutine(director->CameraZoomInForSec());
    frames(25);
    caller->startRoutine(director->CameraZoomInForSec());
    // That makes 52 frames since the first move began, just past its 50-frame hold, while the
    // second still has about 23 to run.
    frames(27);
    EXPECT_EQ(rig->priority, 5) << "the first one's end";
    rig->priority = 10;  // something else asks for it meanwhile; the second move's end still lowers it
    frames(25);
    EXPECT_EQ(rig->priority, 5);
}

}  // namespace
