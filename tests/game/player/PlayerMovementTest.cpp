/*
 * Walks the cowboy through a real scene in fixed 0.02 s frames and checks where he stands, which
 * way he faces and whether his walk flag is set. A test sets the stick axes, runs frames and reads
 * the result off the transform and the state machine. The length of a step is the base speed times
 * the lasso slowdown times the saved upgrade multiplier. That multiplier goes into the store on
 * the first start and is taken up again on the upgrade event, so a test must raise the event after
 * changing the store.
 */
#include <gtest/gtest.h>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerMovement.h"

using namespace engine;
using game::PlayerMovement;

namespace {

constexpr float kDt = 0.02f;  // a physics step a frame keeps the counts simple

class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.system<StateGraphLibrary>().add("graphs/cowboy.json", R"({
            "parameters": [{"name": "isWalking", "type": "bool"}],
            "entry": "Idle",
            "states": [{"name": "Idle", "pose": "idle"}, {"name": "Walk", "pose": "walk"}],
            "transitions": [
                {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalking", "op": "true"}]},
                {"from": "Walk", "to": "Idle", "conditions": [{"param": "isWalking", "op": "false"}]}
            ]})");
        joystick = &scene.createObject("Joystick").addComponent<Joystick>();
    }

    PlayerMovement& makeCowboy(float speed = 5.0f) {
        scene.beginBatch();
        SceneObject& cowboy = scene.createObject("Cowboy");
        cowboy.setTag("Player");
        cowboy.addComponent<CapsuleMover>();
        StateMachine& machine = cowboy.addComponent<StateMachine>("graphs/cowboy.json");
        PlayerMovement& m = cowboy.addComponent<PlayerMovement>();
        m.speed = speed;
        m.anim = &machine;
        scene.endBatch();
        return m;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }

    // The order of these members matters: progress is built on the store, and destruction runs
    // backwards, so the scene and its components go first and the store last.
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    Scene scene;
    Joystick* joystick = nullptr;
};

TEST_F(PlayerMovementTest, FirstStartWritesTheSpeedMultiplierAndFindsItsPeers) {
    EXPECT_FALSE(store->has("upgrade"));
    PlayerMovement& m = makeCowboy();
    EXPECT_TRUE(store->has("upgrade"));
    EXPECT_FLOAT_EQ(store->getFloat("upgrade"), 1.0f);
    EXPECT_FLOAT_EQ(m.upgradeSpeed, 1.0f);
    // makeCowboy wires only the state machine, so the stick and the mover must have been found by
    // the component itself, and before a single frame has run.
    EXPECT_EQ(m._joystick.get(), joystick);
    EXPECT_NE(m._characterController.get(), nullptr);
}

TEST_F(PlayerMovementTest, StickDirectionsMapOntoTheGround) {
    // Stick right walks along +z, stick up along −x; the facing turns toward the walk.
    struct Case {
        float h, v;
        glm::vec3 along;
    };
    const Case cases[] = {{1, 0, {0, 0, 1}}, {-1, 0, {0, 0, -1}}, {0, 1, {-1, 0, 0}}, {0, -1, {1, 0, 0}}};
    for (const Case& c : cases) {
        PlayerMovement& m = makeCowboy();
        // The turn per frame is the factor times the frame time, here 50 × 0.02 = 1, the whole
        // remaining angle.
        m._rotationFactorPerFrame = 1.0f / kDt;  // turn fully in one frame, to read the facing
        joystick->setExternalAxes(c.h, c.v, AxisSource::Bot);
        const glm::vec3 before = m.transform().position();
        frames(10);
        const glm::vec3 moved = m.transform().position() - before;
        // Ten frames at 5 m/s make 5 × 0.02 × 10 = 1 m along the expected axis, and none along the
        // other.
        EXPECT_NEAR(moved.x, c.along.x * 5.0f * kDt * 10, 1e-3f) << c.h << "," << c.v;
        EXPECT_NEAR(moved.z, c.along.z * 5.0f * kDt * 10, 1e-3f) << c.h << "," << c.v;
        const glm::vec3 facing = m.transform().forward();
        EXPECT_NEAR(glm::dot(facing, c.along), 1.0f, 1e-3f);
        EXPECT_TRUE(m.anim->getBool("isWalking"));
        scene.destroy(m.object());
        // The stick is centred and a frame run before the next cowboy is made, so no case begins
        // with the last one's input.
        joystick->setExternalAxes(0, 0, AxisSource::Bot);
        frames(1);
    }
}

TEST_F(PlayerMovementTest, CentredStickStandsStillDoesNotTurnAndStillPressesDown) {
    PlayerMovement& m = makeCowboy();
    m.transform().setPosition({2, 1.5f, 3});  // above the ground: the downward term brings him down
    m.transform().setEulerAngles({0, 30, 0});
    frames(30);
    const glm::vec3 p = m.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_LT(p.y, 0.05f) << "pressed onto the ground";
    EXPECT_NEAR(m.transform().eulerAngles().y, 30.0f, 1e-3f);
    EXPECT_FALSE(m.anim->getBool("isWalking"));
}

TEST_F(PlayerMovementTest, TurningEasesInByTheFactorTimesTheFrameTime) {
    PlayerMovement& m = makeCowboy();
    m._rotationFactorPerFrame = 10.0f;  // a fifth of the remaining angle per 0.02 s frame
    joystick->setExternalAxes(1, 0, AxisSource::Bot);  // toward +z, from facing +z: already there
    m.transform().setEulerAngles({0, 90, 0});           // facing +x, 90° away
    frames(1);
    // Each frame leaves four fifths of the angle: 90 × 0.8 = 72, then 72 × 0.8 = 57.6. A constant
    // turn rate would reach 54 instead.
    EXPECT_NEAR(m.transform().eulerAngles().y, 72.0f, 0.05f);
    frames(1);
    EXPECT_NEAR(m.transform().eulerAngles().y, 57.6f, 0.05f);
}

TEST_F(PlayerMovementTest, SlowerWhileLassoingAndFasterFromTheFrameAfterAnUpgrade) {
    PlayerMovement& m = makeCowboy(4.0f);
    joystick->setExternalAxes(1, 0, AxisSource::Bot);
    frames(1);
    // Measures along z because stick right walks that way. Each call runs a frame of its own, so
    // changes made before it show in its result.
    auto stepLength = [&] {
        const float z = m.transform().position().z;
        frames(1);
        return m.transform().position().z - z;
    };
    EXPECT_NEAR(stepLength(), 4.0f * kDt, 1e-4f);
    m.speedSlower = 0.6f;
    EXPECT_NEAR(stepLength(), 0.6f * 4.0f * kDt, 1e-4f);
    m.speedSlower = 1.0f;

    game::SavedProgress::set(game::SaveKeys::upgrade, 1.1f);
    EXPECT_NEAR(stepLength(), 4.0f * kDt, 1e-4f) << "the store alone changes nothing";
    game::Events::OnSpeedUpgraded.raise();
    // The three factors multiply: 1.1 × 4 × 0.02 = 0.088 m, against 0.08 m before the event.
    EXPECT_NEAR(stepLength(), 1.1f * 4.0f * kDt, 1e-4f);

    // Switched off he stands still and misses the event, keeping the multiplier he had.
    m.setEnabled(false);
    game::SavedProgress::set(game::SaveKeys::upgrade, 1.2f);
    game::Events::OnSpeedUpgraded.raise();
    EXPECT_NEAR(stepLength(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.upgradeSpeed, 1.1f);
}

}  // namespace
