/*
 * Checks that Camera's mapping between world points and window pixels can be undone and is the
 * right way round. The Display gets its size first, since the calls here pass none and the
 * expected pixels follow from it. A world point becomes pixel x, pixel y and depth; the first test
 * brings it back through screenToWorld and through a ray from the same pixel.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

TEST(Projection, WorldToScreenAndBackIsTheSamePoint) {
    Scene scene;
    scene.system<Display>().setSize({540, 960});
    SceneObject& o = scene.createObject("Camera");
    Camera& cam = o.addComponent<Camera>();
    o.transform().setPosition({3, 12, -8});
    o.transform().setEulerAngles({50, -30, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {3, 0, 4}, {-6, 1, 10}, {2.5f, 7, 0.5f}, {10, -2, 20}};
    for (const glm::vec3& p : points) {
        const glm::vec3 screen = cam.worldToScreen(p);
        ASSERT_GT(screen.z, 0.0f) << "in front of the camera";
        const glm::vec3 back = cam.screenToWorld(screen);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << p.x << "," << p.y << "," << p.z;
        const Ray ray = cam.screenPointToRay(glm::vec2(screen));
        // The nearest point to p on the ray, a formula that holds only when direction has length
        // 1.
        const glm::vec3 onRay = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
        EXPECT_NEAR(glm::distance(onRay, p), 0.0f, 1e-3f) << "the ray through its pixel passes through it";
    }
}

TEST(Projection, RightIsRightAndUpIsUpOnTheScreen) {
    Scene scene;
    scene.system<Display>().setSize({540, 960});
    Camera& cam = scene.createObject("Camera").addComponent<Camera>();  // at the origin looking along +z
    const glm::vec3 ahead = cam.worldToScreen({0, 0, 10});
    // The middle of 540 x 960 is (270, 480), and z is the distance along the view.
    EXPECT_NEAR(ahead.x, 270.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 480.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.worldToScreen({1, 0, 10}).x, 270.0f) << "world +x shows to the right (left-handed)";
    EXPECT_GT(cam.worldToScreen({0, 1, 10}).y, 480.0f) << "world +y shows higher (pixels have y up)";
    EXPECT_LT(cam.worldToScreen({0, 0, -10}).z, 0.0f) << "behind the camera";
}

}  // namespace
