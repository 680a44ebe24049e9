#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraRig.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so blend ends land on frames

class Rigs : public ::testing::Test {
protected:
    Rigs() {
        camera = &scene.createObject("MainCamera").addComponent<Camera>();
        camera->isMain = true;
    }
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

    CameraRig& high = rig("ZoneReveal", 20, {8, 0, 0}, 1.0f);
    high.transform().setEulerAngles({0, 90, 0});
    // Blend progress against the camera's x: ease in-out, so the middle is halfway and the ends are slow.
    const float expected[] = {0.0f, 8 * 0.15625f, 4.0f, 8 * 0.84375f, 8.0f};
    for (int i = 0; i < 5; ++i) {
        scene.frame(kStep);
        EXPECT_EQ(director().activeRig(), &high);
        EXPECT_NEAR(cameraAt().x, expected[i], 1e-4f) << "frame " << i;
        EXPECT_EQ(director().isBlending(), i < 4) << "frame " << i;
    }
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
    EXPECT_NEAR(cameraAt().x, 4.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_NEAR(cameraAt().x, 2.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_EQ(cameraAt(), glm::vec3(0.0f));
    EXPECT_FALSE(director().isBlending());

    scene.destroy(base.object());
    scene.frame(kStep);
    EXPECT_EQ(director().activeRig(), nullptr);
    EXPECT_EQ(cameraAt(), glm::vec3(0.0f)) << "with no rig the camera stays where it was";
}

TEST_F(Rigs, AFollowingRigKeepsItsOffsetAndLooksAtTheTarget) {
    SceneObject& cowboy = scene.createObject("Cowboy");
    cowboy.transform().setPosition({5, 0, 5});
    CameraRig& follow = rig("Follow", 10, {0, 0, 0});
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
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 1e-4f);
    scene.frame(kStep);
    EXPECT_NEAR(camera->fieldOfView, 30.0f, 1e-4f);
}

}  // namespace
