/*
 * Checks the angle helpers and the scene's Transform against results worked out by hand or by a
 * second route. The angle tests pin down axis directions, turn order and the range of angles read
 * back, and the transform tests then build their rotations on those conventions. Most comparisons
 * allow a small rounding error. The kept world matrix is instead compared exactly with a product
 * recomputed from the root, while its stamp is watched to see that it moves on a change above and
 * rests otherwise. Each transform test builds its own scene, and within a test the steps build on
 * one another.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Compares component by component with an absolute tolerance and no wrapping, so for angles
// 359.999 and 0 count as far apart.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Angles, FollowTheLeftHandedConventions) {
    // A positive turn about y brings +z toward +x: (0, 90, 0) faces +x.
    expectNear(angles::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // A positive turn about x tips forward down.
    expectNear(angles::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // A positive turn about z brings +x toward +y.
    expectNear(angles::fromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // z first, then x, then y.
    const glm::quat q = angles::fromEuler({30, 40, 50});
    // A quaternion product applies its rightmost factor first, so z stands last and y first.
    const glm::quat expected = angles::fromEuler({0, 40, 0}) * angles::fromEuler({30, 0, 0}) *
                               angles::fromEuler({0, 0, 50});
    // q and -q are the same rotation, so the sign of the dot product is dropped; a size of 1 means
    // the two agree.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(Angles, ReadBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Angles come back wrapped by whole turns: -10 reads as 350 and 450 as 90. With x at 90 or
    // 270, y and z turn about the same line and only their combination can be recovered; the
    // expected values put all of it in y and leave z at 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 450, 0}, {0, 90, 0}},    {{45, 180, 0}, {45, 180, 0}},     {{80, 300, 10}, {80, 300, 10}},
        {{90, 30, 0}, {90, 30, 0}},   {{270, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 e = angles::toEuler(angles::fromEuler(c.in));
        expectNear(e, c.out, 2e-3f);
        // The upper bound is exclusive: a full turn has to read as 0, not 360.
        EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
    }
}

TEST(Angles, LookRotationAndVectorSlerp) {
    const glm::quat q = angles::lookRotation({-1, 0, 0});
    expectNear(q * glm::vec3(0, 0, 1), {-1, 0, 0});
    expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0});
    // This direction is not of unit length and tips 45 degrees down, so the turned up axis should
    // keep a y of about 0.71.
    const glm::quat down = angles::lookRotation({0, -1, 1});
    EXPECT_GT((down * glm::vec3(0, 1, 0)).y, 0.0f) << "up stays as close to world up as it can";

    // Direction turns along the great circle, length moves linearly.
    const glm::vec3 mid = angles::slerpVector({2, 0, 0}, {0, 4, 0}, 0.5f);
    // Halfway between lengths 2 and 4 is 3, and halfway through the quarter turn x and y are
    // equal, about 2.12 each.
    EXPECT_NEAR(glm::length(mid), 3.0f, 1e-5f);
    EXPECT_NEAR(mid.x, mid.y, 1e-5f);
    expectNear(angles::slerpVector({1, 0, 0}, {0, 0, 3}, 1.0f), {0, 0, 3});
}

// The product of the local matrices from the root down, worked out afresh: what the kept world matrix
// must equal bit for bit after any change anywhere up the chain.
glm::mat4 freshWorld(const Transform& t) {
    // Scale applies first, then rotation, then translation. The comparison is exact, so
    // multiplying in another order or grouping could differ in the last bits and fail.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? freshWorld(*t.parent()) * local : local;
}

TEST(Transform, KeptWorldMatrixFollowsEveryChangeUpTheChain) {
    Scene scene;
    SceneObject& root = scene.createObject("Root");
    SceneObject& mid = scene.createObject("Mid", &root);
    SceneObject& leaf = scene.createObject("Leaf", &mid);
    SceneObject& other = scene.createObject("Other");
    other.transform().setLocalPosition({-3, 1, 2});
    // Off mid's origin, so that a turn or scale higher up moves the leaf's position as well as its
    // axes.
    leaf.transform().setLocalPosition({0, 1, 1});
    Transform& r = root.transform();
    Transform& m = mid.transform();
    Transform& l = leaf.transform();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes run in this order on one scene and add up, so moving an entry alters what later
    // ones start from. The leaf stays under mid throughout, which the check through its parent
    // relies on.
    const Change changes[] = {
        {"root local position", [&] { r.setLocalPosition({10, 0, 0}); }},
        {"root local rotation", [&] { r.setLocalRotation(angles::fromEuler({0, 90, 0})); }},
        {"root local euler angles", [&] { r.setLocalEulerAngles({10, 30, 0}); }},
        {"root local scale", [&] { r.setLocalScale({2, 3, 2}); }},
        {"mid world position", [&] { m.setPosition({4, 5, 6}); }},
        {"mid world rotation", [&] { m.setRotation(angles::fromEuler({0, 45, 20})); }},
        {"mid world euler angles", [&] { m.setEulerAngles({5, 200, 0}); }},
        {"mid position and rotation", [&] { m.setPositionAndRotation({1, 1, 1}, angles::fromEuler({0, 10, 0})); }},
        {"mid translate", [&] { m.translate({0.5f, 0, -0.25f}); }},
        {"mid look at", [&] { m.lookAt({20, 0, 20}); }},
        {"leaf local position", [&] { l.setLocalPosition({2, 0, 0}); }},
        {"mid moved under another parent, world kept", [&] { mid.setParent(&other, true); }},
        {"other parent moved", [&] { other.transform().setLocalPosition({7, 0, 7}); }},
        {"mid moved back, local kept", [&] { mid.setParent(&root, false); }},
        {"mid taken to the root", [&] { mid.setParent(nullptr, true); }},
        {"mid kept across loads under a scaled parent", [&] {
             // The root still has the scale {2, 3, 2} from an earlier entry, so mid leaves a
             // parent that is scaled unevenly.
             mid.setParent(&root, true);
             scene.keepAcrossLoads(mid);
         }},
    };
    for (const Change& c : changes) {
        // Asked before the change, so that a stale kept matrix would show.
        (void)l.localToWorld();
        (void)m.position();
        const std::uint64_t before = l.worldStamp();
        c.apply();
        EXPECT_EQ(l.localToWorld(), freshWorld(l)) << c.what;
        EXPECT_EQ(m.localToWorld(), freshWorld(m)) << c.what;
        EXPECT_EQ(l.position(), glm::vec3(freshWorld(*l.parent()) * glm::vec4(l.localPosition(), 1.0f))) << c.what;
        // This holds even for moves that keep the world values: the stamp tells of a change, not
        // of a different result.
        EXPECT_NE(l.worldStamp(), before) << c.what << ": the leaf's stamp moves with anything above it";
    }
}

TEST(Transform, WorldStampStaysWhileNothingChanges) {
    Scene scene;
    SceneObject& parent = scene.createObject("Parent");
    SceneObject& child = scene.createObject("Child", &parent);
    SceneObject& sibling = scene.createObject("Sibling", &parent);
    const std::uint64_t first = child.transform().worldStamp();
    EXPECT_NE(first, 0u);
    (void)child.transform().position();
    (void)child.transform().localToWorld();
    sibling.transform().setLocalPosition({1, 0, 0});  // a sibling is not above it
    EXPECT_EQ(child.transform().worldStamp(), first);

    const std::uint64_t parentBefore = parent.transform().worldStamp();
    child.transform().setLocalPosition({0, 2, 0});  // below the parent: the parent's stamp stays
    EXPECT_EQ(parent.transform().worldStamp(), parentBefore);
    const std::uint64_t moved = child.transform().worldStamp();
    EXPECT_NE(moved, first);
    // Asking for the stamp does not advance it.
    EXPECT_EQ(child.transform().worldStamp(), moved);

    // Transforms of two scenes never share a stamp.
    Scene another;
    SceneObject& elsewhere = another.createObject("Elsewhere");
    EXPECT_NE(elsewhere.transform().worldStamp(), moved);
}

TEST(Transform, WorldAndLocalUnderAMovedTurnedScaledParent) {
    Scene scene;
    SceneObject& parent = scene.createObject("Parent");
    SceneObject& child = scene.createObject("Child", &parent);
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 1, 1});

    // Local {0, 1, 1} doubles to {0, 2, 2}, the quarter turn about y takes +z to +x giving {2, 2,
    // 0}, and the parent's position makes it {12, 2, 0}.
    expectNear(child.transform().position(), {12, 2, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    // The same path backwards: the offset from the parent is {0, 0, -4}, undoing the turn gives
    // {4, 0, 0}, and halving gives {2, 0, 0}.
    child.transform().setPosition({10, 0, -4});
    expectNear(child.transform().localPosition(), {2, 0, 0});
    child.transform().setEulerAngles({0, 180, 0});
    // A world turn of 180 less the parent's 90 leaves 90.
    expectNear(child.transform().localEulerAngles(), {0, 90, 0}, 1e-3f);
    expectNear(child.transform().inverseTransformPoint(child.transform().transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentingKeepsWorldValuesOrLocalOnes) {
    Scene scene;
    SceneObject& a = scene.createObject("A");
    SceneObject& b = scene.createObject("B");
    SceneObject& item = scene.createObject("Item");
    a.transform().setLocalPosition({5, 0, 0});
    a.transform().setLocalEulerAngles({0, 90, 0});
    item.transform().setLocalPosition({1, 2, 3});

    // Keeping the world position means a new local one: the offset {-4, 2, 3} from A, with A's
    // turn undone, is {-3, 2, -4}.
    item.setParent(&a, true);
    expectNear(item.transform().position(), {1, 2, 3});
    EXPECT_EQ(a.transform().childCount(), 1u);
    // The item has left the list of roots, so only A and B remain there.
    EXPECT_EQ(scene.roots().size(), 2u);

    item.setParent(&b, false);
    // B was never moved, so with local values kept, world and local positions coincide.
    expectNear(item.transform().position(), item.transform().localPosition());
    EXPECT_EQ(a.transform().childCount(), 0u);

    b.setParent(&item);  // would make a loop: refused
    EXPECT_EQ(b.transform().parent(), nullptr);

    b.setActive(false);
    // The item's own switch was not touched; it is inactive only through B, and leaving B is
    // enough to bring it back.
    EXPECT_FALSE(item.activeInHierarchy());
    item.setParent(nullptr);
    EXPECT_TRUE(item.activeInHierarchy());
}

}  // namespace
