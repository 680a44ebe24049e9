#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"

using namespace engine;
using game::PlayerStackController;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A cowboy carrying four boxes one above the other behind his back, his stack marker on top of them.
class StackSwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.beginBatch();
        cowboy = &scene.createObject("Cowboy");
        SceneObject& marker = scene.createObject("StackPos", cowboy);
        marker.transform().setLocalPosition({0.0f, 1.5f + kCarried, -0.4f});
        SceneObject& horseMarker = scene.createObject("StackPosOnHorse");
        SceneObject& holder = scene.createObject("Stack");
        stack = &holder.addComponent<PlayerStackController>();
        stack->stackPos = &marker;
        stack->stackPosOnHorse = &horseMarker;
        scene.endBatch();
        for (int i = 0; i < kCarried; ++i) {
            SceneObject& box = scene.createObject("Box", cowboy);
            box.transform().setLocalPosition({0.0f, 1.5f + static_cast<float>(i), -0.4f});
            stack->Push(&box);
            boxes.push_back(&box);
            rest.push_back(box.transform().localPosition());
        }
        scene.frame(kDt);
    }

    // Turns the cowboy by `degrees` about y within one frame, then runs that frame.
    void turnFrame(float degrees) {
        cowboy->transform().setRotation(engine::angles::fromEuler({0.0f, degrees, 0.0f}) * cowboy->transform().rotation());
        scene.frame(kDt);
    }

    static constexpr int kCarried = 4;
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    Scene scene;
    SceneObject* cowboy = nullptr;
    PlayerStackController* stack = nullptr;
    std::vector<SceneObject*> boxes;
    std::vector<glm::vec3> rest;
};

// However he turns, the stack trails the turn (higher boxes further, sideways only), never loses or
// reorders a box, and once he holds still it stands straight again on the very positions it had.
TEST_F(StackSwayTest, TheStackTrailsATurnAndSettlesBackOnItsExactPlaces) {
    struct Case {
        const char* name;
        std::vector<float> turn;  // degrees per frame, one frame each
    };
    const std::vector<Case> cases = {
        {"a quarter turn right", std::vector<float>(9, 10.0f)},
        {"a half turn left", std::vector<float>(12, -15.0f)},
        {"a sharp about-turn in one frame", {170.0f}},
        {"a zigzag", {20, 20, -20, -20, 20, 20, -20, -20, 20, 20}},
        {"a slow circle", std::vector<float>(240, 3.0f)},
    };
    for (const Case& c : cases) {
        float furthestTop = 0.0f;
        float furthestBottom = 0.0f;
        bool trailedFirst = false;
        for (std::size_t f = 0; f < c.turn.size(); ++f) {
            turnFrame(c.turn[f]);
            const float topX = boxes.back()->transform().localPosition().x;
            // A turn to the right (positive about y) leaves the top behind, to his left (local -x).
            if (f == 0) trailedFirst = c.turn[0] > 0.0f ? topX < 0.0f : topX > 0.0f;
            furthestTop = std::max(furthestTop, std::abs(topX));
            furthestBottom = std::max(furthestBottom, std::abs(boxes.front()->transform().localPosition().x));
            for (int i = 0; i < kCarried; ++i) {
                const glm::vec3 p = boxes[i]->transform().localPosition();
                ASSERT_EQ(p.y, rest[i].y) << c.name << ": box " << i << " keeps its height";
                ASSERT_EQ(p.z, rest[i].z) << c.name << ": box " << i << " leans only sideways";
                ASSERT_EQ(boxes[i]->transform().parent(), &cowboy->transform()) << c.name;
            }
        }
        EXPECT_TRUE(trailedFirst) << c.name << ": the top trails the turn";
        EXPECT_GT(furthestTop, 0.02f) << c.name << ": the stack sways";
        EXPECT_GT(furthestTop, 2.0f * furthestBottom) << c.name << ": the higher, the further";
        EXPECT_LT(furthestTop, 1.0f) << c.name << ": a lean, never a fall";

        int settled = -1;
        for (int f = 0; f < 300 && settled < 0; ++f) {
            scene.frame(kDt);
            bool home = true;
            for (int i = 0; i < kCarried; ++i) home = home && boxes[i]->transform().localPosition() == rest[i];
            if (home) settled = f;
        }
        ASSERT_GE(settled, 0) << c.name << ": back on the exact places within 5 s";
        EXPECT_GT(settled, 10) << c.name << ": it swings back, not snaps back";
        scene.frame(kDt);
        for (int i = 0; i < kCarried; ++i)
            EXPECT_EQ(boxes[i]->transform().localPosition(), rest[i]) << c.name << ": and stays there";
        const std::vector<ObjectRef> carried(boxes.begin(), boxes.end());
        EXPECT_EQ(stack->itemsOnPlayer, carried) << c.name;
    }
}

// The lean lives between frames only: a box taken off the stack mid-sway, or moved by the game during
// a frame, is where the game put it, and the box leaving is never leaned again.
TEST_F(StackSwayTest, WhatTheGameDoesToABoxMidSwayWins) {
    for (int f = 0; f < 5; ++f) turnFrame(12.0f);
    ASSERT_NE(boxes.back()->transform().localPosition(), rest.back()) << "precondition: the stack leans";

    // The game's own step of a frame sees the boxes on their places, lean taken off.
    glm::vec3 seenInFrame(0.0f);
    scene.loop().addHook(FrameStage::Tick, "probe", [&](float) { seenInFrame = boxes.back()->transform().localPosition(); });
    turnFrame(12.0f);
    EXPECT_EQ(seenInFrame, rest.back());
    scene.loop().removeHook("probe");

    SceneObject* leaving = boxes.back();
    stack->Pop(leaving);
    scene.frame(kDt);
    EXPECT_EQ(leaving->transform().localPosition(), rest.back()) << "off the stack: back where it was, no lean";
    leaving->transform().setLocalPosition({5.0f, 0.0f, 5.0f});
    for (int f = 0; f < 5; ++f) turnFrame(-12.0f);
    EXPECT_EQ(leaving->transform().localPosition(), glm::vec3(5.0f, 0.0f, 5.0f));
}

}  // namespace
