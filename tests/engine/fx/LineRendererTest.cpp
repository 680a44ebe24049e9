/*
 * Checks where a LineRenderer has its ends and what it puts in the DrawQueue. The fixture ties a
 * rope between two objects in front of a main camera; a test moves, switches or destroys things,
 * runs a frame and reads the batches. The ends can be asked for at any time, but the batches need
 * a frame to catch up.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/fx/LineRenderer.h"
#include "engine/render/DrawQueue.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class Lines : public ::testing::Test {
protected:
    Lines() {
        SceneObject& cam = scene.createObject("Camera");
        cam.addComponent<Camera>().isMain = true;
        cam.transform().setPosition({2, 1, -10});  // looking along +z at the rope's middle
        hand = &scene.createObject("Hand");
        sheep = &scene.createObject("Sheep");
        rope = &scene.createObject("Rope").addComponent<LineRenderer>();
        rope->startObject = hand;
        rope->endObject = sheep;
        rope->width = 0.2f;
        rope->color = {0.6f, 0.4f, 0.2f, 1.0f};
    }
    // The result refers to the scene's own queue, so read it before running another frame.
    const std::vector<DrawBatch>& frame() {
        scene.frame(1.0f / 60.0f);
        return scene.system<DrawQueue>().batches();
    }

    Scene scene;
    SceneObject* hand = nullptr;
    SceneObject* sheep = nullptr;
    LineRenderer* rope = nullptr;
};

TEST_F(Lines, EndsFollowTheirObjects) {
    hand->transform().setPosition({0, 1, 0});
    sheep->transform().setPosition({4, 1, 0});
    // No frame has run yet: the ends are read from the objects' current positions.
    EXPECT_EQ(rope->startPoint(), glm::vec3(0, 1, 0));
    sheep->transform().setPosition({5, 2, 0});
    EXPECT_EQ(rope->endPoint(), glm::vec3(5, 2, 0));

    sheep->transform().setPosition({4, 1, 0});
    const auto& batches = frame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].space, DrawSpace::World);
    // Two triangles of three vertices make up the flat strip.
    ASSERT_EQ(batches[0].vertices.size(), 6u);
    // Broadside to the camera: a horizontal rope seen from the front is 0.2 tall.
    float lo = 1e9f, hi = -1e9f;
    for (const DrawVertex& v : batches[0].vertices) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
        EXPECT_EQ(v.color, rope->color) << "drawn in its material colour";
        EXPECT_NEAR(v.position.z, 0.0f, 1e-5f);
    }
    // The rope lies at y = 1 and is 0.2 wide, so its edges are 0.1 to either side.
    EXPECT_NEAR(lo, 0.9f, 1e-5f);
    EXPECT_NEAR(hi, 1.1f, 1e-5f);
}

TEST_F(Lines, HiddenWhenSwitchedOffOrWhenAnEndIsGone) {
    sheep->transform().setPosition({4, 0, 0});
    EXPECT_EQ(frame().size(), 1u);
    rope->setEnabled(false);
    EXPECT_TRUE(frame().empty());
    rope->setEnabled(true);
    EXPECT_EQ(frame().size(), 1u);

    scene.destroy(*sheep);
    EXPECT_TRUE(frame().empty()) << "a rope to a sold animal is not drawn";
    // Index 1 is the end; a fixed position there takes the place of the destroyed object.
    rope->setPosition(1, {2, 0, 0});
    EXPECT_EQ(rope->endPoint(), glm::vec3(2, 0, 0));
    EXPECT_EQ(frame().size(), 1u) << "a fixed end draws again";
}

}  // namespace
