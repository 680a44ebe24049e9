/*
 * Drives the TransformExtension setters from a table, one call to a row, and compares a single
 * reading of the transform with the vector written in that row. Every row starts from the same
 * child pose, built in a scene of its own, so rows may be added or reordered freely. The reading
 * is picked by a tag, which also decides whether the comparison is a plain one or one that wraps
 * at 360 degrees. A separate test covers switching an object on and off through its transform.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/TransformExtension.h"

namespace {

using T = game::TransformExtension;

// Selects the getter a row is checked through. The two Euler entries are also what switches the
// comparison to angleGap.
enum class Reads { LocalPosition, WorldPosition, LocalEuler, WorldEuler, LocalScale };

// One row: name labels a failure, apply makes the call under test, and expected holds all three
// components of the reading, so an axis that should have stayed put is checked along with the one
// that was set.
struct Case {
    std::string name;
    std::function<void(engine::Transform&)> apply;
    Reads reads;
    glm::vec3 expected;
};

glm::vec3 read(const engine::Transform& t, Reads what) {
    switch (what) {
        case Reads::LocalPosition: return t.localPosition();
        case Reads::WorldPosition: return t.position();
        case Reads::LocalEuler: return t.localEulerAngles();
        case Reads::WorldEuler: return t.eulerAngles();
        case Reads::LocalScale: return t.localScale();
    }
    // Reached only by a value outside the enumerators, since every named one returns above.
    return {};
}

// Angles come back in 0..360, so 359.9999 and 0 are the same answer.
float angleGap(float a, float b) {
    // The gap is taken the short way round: for 359 and 1, d is 358 and the result is 2. The fmod
    // keeps d below 360, so the second operand of min cannot go negative.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The child sits under a parent moved to (10, 0, 0) and turned 90 degrees about y, so local and world
// differ: its local (3, 4, 5) is world (15, 4, -3), its local angles (10, 20, 30) are world (10, 110, 30).
TEST(TransformExtension, EachSetterChangesOnlyWhatItNames) {
    // The SetOnly rows expect zeros on the other two axes, the plain Set rows expect them
    // unchanged. The numbers passed in differ from the starting value on the axis they set, so a
    // setter that did nothing would not match. Three world setters also have a row read in local
    // terms: for SetGlobalEulerY, world 40 under a parent turned by 90 is local -50, which is
    // written as 310.
    const std::vector<Case> cases = {
        {"SetOnlyLocalPosX", [](auto& t) { T::SetOnlyLocalPosX(t, 2); }, Reads::LocalPosition, {2, 0, 0}},
        {"SetOnlyLocalPosY", [](auto& t) { T::SetOnlyLocalPosY(t, 2); }, Reads::LocalPosition, {0, 2, 0}},
        {"SetOnlyLocalPosZ", [](auto& t) { T::SetOnlyLocalPosZ(t, 2); }, Reads::LocalPosition, {0, 0, 2}},
        {"SetLocalPosX", [](auto& t) { T::SetLocalPosX(t, 2); }, Reads::LocalPosition, {2, 4, 5}},
        {"SetLocalPosY", [](auto& t) { T::SetLocalPosY(t, 2); }, Reads::LocalPosition, {3, 2, 5}},
        {"SetLocalPosZ", [](auto& t) { T::SetLocalPosZ(t, 2); }, Reads::LocalPosition, {3, 4, 2}},
        {"ResetLocalPos", [](auto& t) { T::ResetLocalPos(t); }, Reads::LocalPosition, {0, 0, 0}},
        {"SetGlobalPosX", [](auto& t) { T::SetGlobalPosX(t, 2); }, Reads::WorldPosition, {2, 4, -3}},
        {"SetGlobalPosY", [](auto& t) { T::SetGlobalPosY(t, 2); }, Reads::WorldPosition, {15, 2, -3}},
        {"SetGlobalPosZ", [](auto& t) { T::SetGlobalPosZ(t, 2); }, Reads::WorldPosition, {15, 4, 2}},
        {"ResetGlobalPos", [](auto& t) { T::ResetGlobalPos(t); }, Reads::WorldPosition, {0, 0, 0}},
        {"ResetGlobalPos is local (0, 0, -10)", [](auto& t) { T::ResetGlobalPos(t); }, Reads::LocalPosition,
         {0, 0, -10}},

        {"SetLocalEulerX", [](auto& t) { T::SetLocalEulerX(t, 40); }, Reads::LocalEuler, {40, 20, 30}},
        {"SetLocalEulerY", [](auto& t) { T::SetLocalEulerY(t, 40); }, Reads::LocalEuler, {10, 40, 30}},
        {"SetLocalEulerZ", [](auto& t) { T::SetLocalEulerZ(t, 40); }, Reads::LocalEuler, {10, 20, 40}},
        {"SetOnlyLocalEulerX", [](auto& t) { T::SetOnlyLocalEulerX(t, 40); }, Reads::LocalEuler, {40, 0, 0}},
        {"SetOnlyLocalEulerY", [](auto& t) { T::SetOnlyLocalEulerY(t, 40); }, Reads::LocalEuler, {0, 40, 0}},
        {"SetOnlyLocalEulerZ", [](auto& t) { T::SetOnlyLocalEulerZ(t, 40); }, Reads::LocalEuler, {0, 0, 40}},
        {"ResetLocalRot", [](auto& t) { T::ResetLocalRot(t); }, Reads::LocalEuler, {0, 0, 0}},
        {"SetGlobalEulerX", [](auto& t) { T::SetGlobalEulerX(t, 40); }, Reads::WorldEuler, {40, 110, 30}},
        {"SetGlobalEulerY", [](auto& t) { T::SetGlobalEulerY(t, 40); }, Reads::WorldEuler, {10, 40, 30}},
        {"SetGlobalEulerZ", [](auto& t) { T::SetGlobalEulerZ(t, 40); }, Reads::WorldEuler, {10, 110, 40}},
        {"SetGlobalEulerY is local y - 90", [](auto& t) { T::SetGlobalEulerY(t, 40); }, Reads::LocalEuler,
         {10, 310, 30}},
        {"SetOnlyGlobalEulerX", [](auto& t) { T::SetOnlyGlobalEulerX(t, 40); }, Reads::WorldEuler, {40, 0, 0}},
        {"SetOnlyGlobalEulerY", [](auto& t) { T::SetOnlyGlobalEulerY(t, 40); }, Reads::WorldEuler, {0, 40, 0}},
        {"SetOnlyGlobalEulerZ", [](auto& t) { T::SetOnlyGlobalEulerZ(t, 40); }, Reads::WorldEuler, {0, 0, 40}},
        {"ResetGlobalRot", [](auto& t) { T::ResetGlobalRot(t); }, Reads::WorldEuler, {0, 0, 0}},
        {"ResetGlobalRot is local (0, 270, 0)", [](auto& t) { T::ResetGlobalRot(t); }, Reads::LocalEuler,
         {0, 270, 0}},

        {"ResetScale", [](auto& t) { T::ResetScale(t); }, Reads::LocalScale, {1, 1, 1}},
        {"SetScale", [](auto& t) { T::SetScale(t, 5, 6, 7); }, Reads::LocalScale, {5, 6, 7}},
        {"SetLocalScaleX", [](auto& t) { T::SetLocalScaleX(t, 5); }, Reads::LocalScale, {5, 3, 4}},
        {"SetLocalScaleY", [](auto& t) { T::SetLocalScaleY(t, 5); }, Reads::LocalScale, {2, 5, 4}},
        {"SetLocalScaleZ", [](auto& t) { T::SetLocalScaleZ(t, 5); }, Reads::LocalScale, {2, 3, 5}},
    };
    // Scene, parent and child are rebuilt for each row, so one setter's result never becomes the
    // next one's starting point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene scene;
        engine::SceneObject& parent = scene.createObject("pen");
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setEulerAngles({0, 90, 0});
        engine::Transform& t = scene.createObject("post", &parent).transform();
        // Position, angles and scale each get three different numbers, so a setter that wrote to
        // the wrong axis would show up in the comparison.
        t.setLocalPosition({3, 4, 5});
        t.setLocalEulerAngles({10, 20, 30});
        t.setLocalScale({2, 3, 4});

        c.apply(t);
        const glm::vec3 got = read(t, c.reads);
        for (int i = 0; i < 3; ++i) {
            // Euler angles are read back from a rotation and may land on either side of the 0/360
            // seam, where a plain difference would be almost 360.
            if (c.reads == Reads::LocalEuler || c.reads == Reads::WorldEuler) {
                EXPECT_LT(angleGap(got[i], c.expected[i]), 1e-3f) << "angle " << i << " is " << got[i];
            } else {
                EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << "component " << i;
            }
        }
    }
}

// Switching off comes first, so the final true is the result of the second call and not just the
// state the object was created in.
TEST(TransformExtension, SetActiveSwitchesTheObject) {
    engine::Scene scene;
    engine::SceneObject& gate = scene.createObject("gate");
    T::SetActive(gate.transform(), false);
    EXPECT_FALSE(gate.activeSelf());
    T::SetActive(gate.transform(), true);
    EXPECT_TRUE(gate.activeSelf());
}

}  // namespace
