// The capsule mover: slides along walls, stops in corners, stands on the ground and on solids, and
// never ends inside a solid volume, checked here with our own geometry rather than Bullet's.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Distance from point `p` to a box volume (0 inside), in the box's own frame.
float distanceToBox(const BoxVolume& box, const glm::vec3& p) {
    const Transform& t = box.transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (p - box.worldCenter());
    const glm::vec3 half = glm::abs(box.size * t.lossyScale()) * 0.5f;
    return glm::length(glm::max(glm::abs(local) - half, glm::vec3(0.0f)));
}

// How deep the mover's capsule reaches into a solid box or sphere (0 when clear), sampling its axis.
float penetration(const CapsuleMover& mover, const std::vector<Volume*>& solids) {
    const Bounds b = mover.worldBounds();
    const float r = b.size().x * 0.5f;
    const glm::vec3 bottom = b.center() - glm::vec3(0, b.size().y * 0.5f - r, 0);
    const glm::vec3 top = b.center() + glm::vec3(0, b.size().y * 0.5f - r, 0);
    float deepest = std::max(0.0f, -b.min.y);  // below the ground
    for (const Volume* v : solids) {
        for (int i = 0; i <= 200; ++i) {
            const glm::vec3 p = glm::mix(bottom, top, i / 200.0f);
            float d;
            if (const auto* box = dynamic_cast<const BoxVolume*>(v)) {
                d = distanceToBox(*box, p);
            } else {
                const auto* ball = static_cast<const SphereVolume*>(v);
                d = glm::length(p - ball->worldCenter()) - ball->radius;
            }
            deepest = std::max(deepest, r - d);
        }
    }
    return deepest;
}

class Mover : public ::testing::Test {
protected:
    Scene scene;
    std::vector<Volume*> solids;

    CapsuleMover& mover(glm::vec3 feet) {
        SceneObject& o = scene.createObject("Cowboy");
        o.transform().setPosition(feet);
        return o.addComponent<CapsuleMover>();  // radius 0.5, height 2, standing on its origin
    }
    BoxVolume& box(glm::vec3 center, glm::vec3 size, float yaw = 0.0f, bool trigger = false) {
        SceneObject& o = scene.createObject("Box");
        o.transform().setPosition(center);
        o.transform().setEulerAngles({0, yaw, 0});
        BoxVolume& b = o.addComponent<BoxVolume>();
        b.size = size;
        b.isTrigger = trigger;
        if (!trigger) solids.push_back(&b);
        return b;
    }
    SphereVolume& ball(glm::vec3 center, float radius) {
        SceneObject& o = scene.createObject("Ball");
        o.transform().setPosition(center);
        SphereVolume& s = o.addComponent<SphereVolume>();
        s.radius = radius;
        solids.push_back(&s);
        return s;
    }
    static glm::vec3 feet(const CapsuleMover& m) { return m.transform().position(); }
};

constexpr float kSkin = 0.02f;  // the gap the mover keeps to solid surfaces

TEST_F(Mover, FallsToTheGroundAndStandsOnIt) {
    CapsuleMover& m = mover({0, 5, 0});
    m.move({0, -10, 0});
    EXPECT_NEAR(feet(m).y, 0.0f, 1e-4f);
    EXPECT_TRUE(m.isGrounded());
    m.move({1, -0.01f, 0});  // walking with a little gravity
    EXPECT_NEAR(feet(m).x, 1.0f, 1e-4f);
    EXPECT_NEAR(feet(m).y, 0.0f, 1e-4f);
    EXPECT_TRUE(m.isGrounded());
    m.move({0, 0.5f, 0});  // a jump
    EXPECT_FALSE(m.isGrounded());
}

TEST_F(Mover, StartingBelowTheGroundComesUp) {
    CapsuleMover& m = mover({0, -1, 0});
    m.move({0, 0, 0});
    EXPECT_NEAR(feet(m).y, 0.0f, 1e-4f);
}

TEST_F(Mover, SlidesAlongAWall) {
    box({2.5f, 1, 0}, {1, 2, 20});  // face at x = 2
    CapsuleMover& m = mover({0, 0, 0});
    const glm::vec3 moved = m.move({3, 0, 3});
    EXPECT_NEAR(feet(m).x, 2.0f - 0.5f - kSkin, 0.01f);
    EXPECT_GT(feet(m).z, 2.9f);  // what the wall took from x it keeps along z
    EXPECT_NEAR(moved.z, feet(m).z, 1e-5f);
    EXPECT_LE(penetration(m, solids), 1e-3f);
    // Straight into it: no closer.
    m.move({1, 0, 0});
    EXPECT_NEAR(feet(m).x, 2.0f - 0.5f - kSkin, 0.01f);
}

TEST_F(Mover, StopsInACorner) {
    box({2.5f, 1, 0}, {1, 2, 20});  // face at x = 2
    box({0, 1, 2.5f}, {20, 2, 1});  // face at z = 2
    CapsuleMover& m = mover({0, 0, 0});
    m.move({3, 0, 3});
    EXPECT_NEAR(feet(m).x, 1.5f - kSkin, 0.01f);
    EXPECT_NEAR(feet(m).z, 1.5f - kSkin, 0.01f);
    for (const glm::vec3 push : {glm::vec3(1, 0, 1), glm::vec3(1, 0, 0.2f), glm::vec3(0.2f, -0.1f, 1)}) {
        const glm::vec3 moved = m.move(push);
        EXPECT_LT(glm::length(moved), 0.01f);
    }
    EXPECT_LE(penetration(m, solids), 1e-3f);
}

TEST_F(Mover, StandsOnASolidAndLeavesItsEdge) {
    box({0, 0.5f, 0}, {4, 1, 4});  // top at y = 1, edges at ±2
    CapsuleMover& m = mover({0, 3, 0});
    m.move({0, -5, 0});
    EXPECT_NEAR(feet(m).y, 1.0f + kSkin, 0.01f);
    EXPECT_TRUE(m.isGrounded());
    m.move({3, 0, 0});  // out past the edge, in the air
    EXPECT_FALSE(m.isGrounded());
}

TEST_F(Mover, IsPushedOutOfAnOverlapItStartsIn) {
    box({0, 1, 0}, {1, 2, 1});                 // x up to 0.5
    CapsuleMover& m = mover({0.6f, 0, 0});     // its capsule reaches back to x = 0.1
    m.move({0, 0, 0});
    EXPECT_LE(penetration(m, solids), 1e-3f);
    EXPECT_GE(feet(m).x, 1.0f - 1e-3f);
    // A gate that swings into it from the side shoves it along, clear of both.
    BoxVolume& gate = box({3, 1, 3}, {1, 2, 1});
    gate.transform().setPosition(feet(m) + glm::vec3(0, 1, 0.8f));
    const float z = feet(m).z;
    m.move({0, 0, 0.1f});
    EXPECT_LE(penetration(m, solids), 1e-3f);
    EXPECT_LT(feet(m).z, z - 0.2f + 1e-3f);
}

TEST_F(Mover, PassesThroughTriggersAndItsOwnVolumes) {
    box({1, 1, 0}, {0.5f, 2, 3}, 0.0f, true);
    CapsuleMover& m = mover({0, 0, 0});
    BoxVolume& saddle = m.object().addComponent<BoxVolume>();
    saddle.center = {0, 1, 0};
    saddle.size = {1.5f, 0.5f, 1.5f};
    const glm::vec3 moved = m.move({3, 0, 0});
    EXPECT_NEAR(moved.x, 3.0f, 1e-5f);
}

TEST_F(Mover, MoversBlockEachOther) {
    CapsuleMover& a = mover({0, 0, 0});
    mover({2, 0, 0});
    a.move({3, 0, 0});
    EXPECT_NEAR(feet(a).x, 1.0f - kSkin, 0.01f);
}

TEST_F(Mover, DoesNotMoveWhileSwitchedOff) {
    CapsuleMover& m = mover({0, 0, 0});
    m.setEnabled(false);
    EXPECT_EQ(m.move({1, 0, 0}), glm::vec3(0.0f));
    EXPECT_EQ(feet(m), glm::vec3(0.0f));
}

TEST_F(Mover, MovesInWorldSpaceUnderATurnedParent) {
    SceneObject& wagon = scene.createObject("Wagon");
    wagon.transform().setPosition({10, 0, 5});
    wagon.transform().setEulerAngles({0, 90, 0});
    CapsuleMover& m = mover({0, 0, 0});
    m.object().setParent(&wagon, false);
    const glm::vec3 before = feet(m);
    m.move({1, 0, 0});
    const glm::vec3 after = feet(m);
    EXPECT_NEAR(after.x - before.x, 1.0f, 1e-4f);
    EXPECT_NEAR(after.z - before.z, 0.0f, 1e-4f);
}

TEST_F(Mover, NeverEndsInsideASolidWhereverItIsPushed) {
    // A cluttered pen: walls, turned crates, a water trough, a boulder, a low step.
    box({0, 1, 8}, {16, 2, 0.5f});
    box({0, 1, -8}, {16, 2, 0.5f});
    box({8, 1, 0}, {0.5f, 2, 16});
    box({-8, 1, 0}, {0.5f, 2, 16});
    box({2, 0.5f, 2}, {1, 1, 1}, 30.0f);
    box({-3, 0.75f, 1}, {2, 1.5f, 0.6f}, 75.0f);
    box({3, 0.2f, -3}, {3, 0.4f, 3});
    box({-2, 1, -4}, {1, 2, 1}, 45.0f);
    ball({0, 0, -1}, 1.2f);
    ball({5, 1.5f, 4}, 0.8f);
    CapsuleMover& m = mover({-5, 0, -5});

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-1.5f, 1.5f);
    std::uniform_real_distribution<float> upDown(-1.0f, 0.3f);
    float travelled = 0.0f;
    for (int i = 0; i < 400; ++i) {
        travelled += glm::length(m.move({across(random), upDown(random), across(random)}));
        ASSERT_LE(penetration(m, solids), 1e-3f) << "after move " << i << " at " << feet(m).x << ", "
                                                 << feet(m).y << ", " << feet(m).z;
    }
    EXPECT_GT(travelled, 100.0f);  // it got about, rather than sticking to the first wall
}

}  // namespace
