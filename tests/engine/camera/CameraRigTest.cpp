/*
 * Drives CameraRig components through scene frames and checks what the CameraDirector makes of
 * them. Rigs sit on scene objects and compete by priority; the main camera takes over the winner's
 * pose and field of view, at once or over a blend. The tests change a rig, step the scene by a
 * fixed time and then read the director and the camera, so a frame is needed between a change and
 * its check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraRig.h"
#include "engine/render/Display.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so blend ends land on frames

// Starts with a main camera and no rigs. The objects and components belong to the scene, so the
// pointers and references handed out are good only until the scene or their object is destroyed.
class Rigs : public ::testing::Test {
protected:
    Rigs() {
        camera = &scene.createObject("MainCamera").addComponent<Camera>();
        camera->isMain = true;
    }
    // The order of calls counts: of rigs with equal priority, the one made later wins until
    // another is switched on.
    CameraRig& rig(const char* name, int priority, glm::vec3 at, float blendTime = 1.0f) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        CameraRig& r = o.addComponent<CameraRig>();
        r.priority = priority;
        r.blendTime = blendTime;
        return r;
    }
    glm::vec3 cameraAt() const { return camera->transform().position(); }
    CameraDirector& director() { return scene.system<CameraDirector>(); }

    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(Rigs, AHigherPriorityRigTakesOverWithABlendOfItsBlendTime) {
    CameraRig& low = rig("Overview", 10, {0, 0, 0});
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &low);
    EXPECT_FALSE(director().isBlending()) << "the first rig takes the camera at once";
    EXPECT_EQ(cameraAt(), glm::vec3(0, 0, 0));

    // One second in steps of 0.25 gives progress 0, 0.25, 0.5, 0.75 and 1. Easing t as 3t*t -
    // 2t*t*t turns 0.25 into 0.15625, so x is 1.25 on the second frame and 6.75 on the fourth.
    CameraRig& high = rig("ZoneReveal", 20, {8, 0, 0}, 1.0f);
    high.transform().setEulerAngles({0, 90, 0});
    // Blend progress against the camera's x: ease in-out, so the middle is halfway and the ends are slow.
    const float expected[] = {0.0f, 8 * 0.15625f, 4.0f, 8 * 0.84375f, 8.0f};
    // The frame that first sees the new rig is at progress 0 and still shows the old pose, so four
    // steps of blending take five frames and end at i = 4.
    for (int i = 0; i < 5; ++i) {
        scene.frame(kStep);
        EXPECT_EQ(director().activeRig(), &high);
        EXPECT_NEAR(cameraAt().x, expected[i], 1e-4f) << "frame " << i;
        EXPECT_EQ(director().isBlending(), i < 4) << "frame " << i;
    }
    // A yaw of 90 degrees turns forward from +z to +x.
    EXPECT_NEAR(glm::dot(camera->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f) << "turned with it";

    high.transform().setPosition({9, 1, 0});
    scene.frame(kStep);
    EXPECT_EQ(cameraAt(), glm::vec3(9, 1, 0)) << "after the blend it follows the holder exactly";
}

TEST_F(Rigs, TiesGoToTheRigSwitchedOnMostRecently) {
    CameraRig& a = rig("A", 10, {1, 0, 0}, 0.0f);
    CameraRig& b = rig("B", 10, {2, 0, 0}, 0.0f);
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &b);
    // Off and on again makes A the latest to be switched on, although B was created after it.
    a.setEnabled(false);
    a.setEnabled(true);
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &a);
    EXPECT_EQ(cameraAt(), glm::vec3(1, 0, 0)) << "a blend time of 0 cuts";
    rig("Low", 5, {3, 0, 0}, 0.0f);
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &a) << "a newer rig of lower priority does not take over";
}

TEST_F(Rigs, SwitchingTheHolderOffHandsTheViewBack) {
    CameraRig& base = rig("Follow", 10, {0, 0, 0}, 0.5f);
    CameraRig& shop = rig("Shop", 30, {4, 0, 0}, 0.0f);
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &shop);

    shop.object().setActive(false);
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), &base);
    EXPECT_TRUE(director().isBlending()) << "over the blend time of the rig taking over";
    // Follow's 0.5 s is two steps: x is 4 at progress 0, 2 halfway and 0 at the end. Shop's own
    // blend time of 0 plays no part.
    EXPECT_NEAR(cameraAt().x, 4.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_NEAR(cameraAt().x, 2.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_EQ(cameraAt(), glm::vec3(0.0f));
    EXPECT_FALSE(director().isBlending());

    // Shop is still switched off, so this leaves no rig to choose. The reference base must not be
    // used from here on.
    scene.destroy(base.object());
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), nullptr);
    EXPECT_EQ(cameraAt(), glm::vec3(0.0f)) << "with no rig the camera stays where it was";
}

TEST_F(Rigs, AFollowingRigKeepsItsOffsetAndLooksAtTheTarget) {
    SceneObject& cowboy = scene.createObject("Cowboy");
    cowboy.transform().setPosition({5, 0, 5});
    CameraRig& follow = rig("Follow", 10, {0, 0, 0});
    // The camera goes to target plus offset, (5, 0, 5) + (6, 10, 0) = (11, 10, 5); the position
    // given to the rig's own object does not count.
    follow.follow = &cowboy;
    follow.followOffset = {6, 10, 0};
    scene.frame(kStep);
    EXPECT_EQ(cameraAt(), glm::vec3(11, 10, 5)) << "first frame: on the spot, no damping";
    const glm::vec3 toTarget = glm::normalize(glm::vec3(5, 0, 5) - cameraAt());
    EXPECT_NEAR(glm::dot(camera->transform().forward(), toTarget), 1.0f, 1e-5f);

    follow.positionDamping = 0.5f;
    cowboy.transform().setPosition({5, 0, 9});
    scene.frame(kStep);
    EXPECT_GT(cameraAt().z, 5.0f);
    EXPECT_LT(cameraAt().z, 9.0f) << "damped: on its way";
    // Ten seconds of frames, long enough for the damped gap of 4 to shrink below a thousandth.
    for (int i = 0; i < 40; ++i) scene.frame(kStep);
    EXPECT_NEAR(cameraAt().z, 9.0f, 1e-3f) << "and arrives";
}

TEST_F(Rigs, FieldOfViewBlendsWithThePose) {
    camera->fieldOfView = 50.0f;
    rig("Wide", 10, {0, 0, 0}, 0.0f);
    scene.frame(kStep);
    CameraRig& close = rig("Close", 20, {0, 0, 0}, 0.5f);
    close.fieldOfView = 30.0f;
    scene.frame(kStep);
    scene.frame(kStep);
    // The first of the two frames is at progress 0 and the second at 0.5, where (50 + 30) / 2 =
    // 40.
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_NEAR(camera->fieldOfView, 30.0f, 1e-4f);
}

TEST_F(Rigs, AFittingRigStandsBackUntilItsBallFillsTheNarrowerSideAtEveryWindowShape) {
    SceneObject& place = scene.createObject("Place");
    place.transform().setPosition({5, 0, 5});
    CameraRig& fit = rig("Fit", 10, {0, 0, 0}, 0.0f);
    fit.follow = &place;
    fit.followOffset = {0, 12, -9};
    fit.lookOffset = {0, 1, 0};
    fit.fitRadius = 6.0f;
    // The ball is centred on the target plus lookOffset. followOffset minus lookOffset is (0, 11,
    // -9), the direction checked below; only the distance along it may change with the window.
    const glm::vec3 aim(5, 1, 5);
    const glm::vec2 shapes[] = {{540, 960}, {1280, 720}, {1600, 500}, {800, 800}};
    for (const glm::vec2 size : shapes) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        // Set before the frame, so that the rig fits itself to the new shape in that same step.
        scene.system<Display>().setSize(size);
        scene.frame(kStep);
        EXPECT_NEAR(glm::dot(glm::normalize(cameraAt() - aim), glm::normalize(glm::vec3(0, 11, -9))), 1.0f, 1e-5f)
            << "from the offset's direction";
        // How far the ball reaches toward each side, as a share of the way from the middle to the edge.
        glm::vec2 reach(0.0f);
        constexpr int kPoints = 4000;
        // The points run down the sphere in a spiral: y falls from 0.99975 to -0.99975 in even
        // steps, ring is the unit sphere's radius at that height, and turn moves round it.
        for (int i = 0; i < kPoints; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kPoints;
            const float ring = std::sqrt(1.0f - y * y);
            const float turn = 2.39996323f * static_cast<float>(i);
            const glm::vec3 p = aim + fit.fitRadius * glm::vec3(ring * std::cos(turn), y, ring * std::sin(turn));
            const glm::vec3 s = camera->worldToScreen(p, size);
            // A point behind the camera can still project to some pixel, and its reach would then
            // mean nothing.
            ASSERT_GT(s.z, 0.0f);
            // A reach of 1 is the window's edge: at 540 wide, a point at x = 540 lies 270 from the
            // middle, and 270 / 270 = 1.
            reach = glm::max(reach, glm::abs(glm::vec2(s) - size * 0.5f) / (size * 0.5f));
        }
        EXPECT_LE(std::max(reach.x, reach.y), 1.0f + 1e-4f) << "the whole ball is in view";
        EXPECT_GT(std::max(reach.x, reach.y), 0.98f) << "and no further back than that";
        // In a square window both sides are equally narrow, so there is no wider side to check.
        if (size.x != size.y) {
            EXPECT_LT(std::min(reach.x, reach.y), 0.9f) << "the wider side has room to spare";
        }
    }
}

}  // namespace
