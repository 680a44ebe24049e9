/*
 * Runs ParticleSystem components frame by frame and checks emission, stop actions, repeatability,
 * motion and the quads they draw. The tests configure a system, start it by play or let it start
 * by itself, and step the scene in tenths of a second. Particle counts and positions are read from
 * the component, drawn vertices from the scene's DrawQueue. A run ending and its particles dying
 * are separate moments: stop actions wait for the second.
 */
#include <gtest/gtest.h>

#include "engine/camera/ScreenPlacement.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;

// A one-shot: a burst of `count` at the start of a half-second run, each living `life` seconds.
ParticleSystem& oneShot(SceneObject& o, int count, float life) {
    // With playOnEnable off nothing is emitted until the test calls play. Rate 0 leaves the burst
    // as the only source, and a lifetime range with equal ends fixes the life, so the counts are
    // exact.
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.playOnEnable = false;
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = {life, life};
    return ps;
}

// Stands in for a screen canvas: two pixels per unit, elements placed at their local position.
class FakeScreen : public ScreenPlacement {
public:
    bool placesOnScreen() const override { return true; }
    int effectLayer() const override { return 7; }
    glm::mat3 elementToUnits(const SceneObject& element) const override {
        glm::mat3 m(1.0f);
        // glm matrices are stored by column, so m[2] is the translation; the 1 at its end keeps it
        // a valid 2D transform.
        m[2] = glm::vec3(glm::vec2(element.transform().localPosition()), 1.0f);
        return m;
    }
    glm::mat3 unitsToPixels() const override {
        // The constructor puts 2 on the whole diagonal, so the last entry is set back to 1 to
        // scale x and y without changing the homogeneous part.
        glm::mat3 m(2.0f);
        m[2][2] = 1.0f;
        return m;
    }
};

TEST(Particles, StopActionDisableWaitsForTheLastParticle) {
    Scene scene;
    SceneObject& puff = scene.createObject("Puff");
    ParticleSystem& ps = oneShot(puff, 5, 1.0f);
    ps.stopAction = StopAction::Disable;
    ps.play();
    scene.frame(kStep);
    EXPECT_EQ(ps.particleCount(), 5u);
    for (int i = 0; i < 7; ++i) scene.frame(kStep);  // 0.8 s: the run is over, the particles are not
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(puff.activeSelf()) << "still showing its last particles";
    // These bring the total to 1.1 s, past the one second the particles live.
    for (int i = 0; i < 3; ++i) scene.frame(kStep);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(puff.activeSelf()) << "switched itself off once the last one died";

    // Switched on again by the game, it plays again (when told to on enable) and switches off again.
    ps.playOnEnable = true;
    // playOnEnable has to be set before this, as switching the object on is what starts the run.
    puff.setActive(true);
    scene.frame(kStep);
    EXPECT_EQ(ps.particleCount(), 5u);
    for (int i = 0; i < 12; ++i) scene.frame(kStep);
    EXPECT_FALSE(puff.activeSelf());
}

TEST(Particles, StopKeepsLiveParticlesAndTheStopActionWaitsForThem) {
    Scene scene;
    SceneObject& sparks = scene.createObject("Sparks");
    ParticleSystem& ps = sparks.addComponent<ParticleSystem>();
    ps.rateOverTime = 20.0f;
    ps.startLifetime = {0.5f, 0.5f};
    ps.stopAction = StopAction::Destroy;
    // Tells whether the object still exists. Once the stop action has destroyed it, ps no longer
    // refers to anything and only ref may be asked.
    const ObjectRef ref = &sparks;
    scene.frame(kStep);
    scene.frame(kStep);
    // 20 a second over a 0.1 s step is 2 a frame, and none has reached 0.5 s yet.
    EXPECT_EQ(ps.particleCount(), 4u) << "20 a second, looping";
    ps.stop();
    scene.frame(kStep);
    EXPECT_TRUE(ref) << "particles still alive";
    // Six frames after the stop make 0.6 s, longer than the 0.5 s the youngest particle can live.
    for (int i = 0; i < 5; ++i) scene.frame(kStep);
    EXPECT_FALSE(ref) << "destroyed once empty";
}

TEST(Particles, NoStopActionJustStops) {
    Scene scene;
    SceneObject& o = scene.createObject("Dust");
    ParticleSystem& ps = oneShot(o, 3, 0.2f);
    ps.play();
    // One second covers both the 0.5 s run and the 0.2 s lives.
    for (int i = 0; i < 10; ++i) scene.frame(kStep);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(o.activeSelf());
    ps.play();
    scene.frame(kStep);
    EXPECT_EQ(ps.particleCount(), 3u) << "and plays again on request";
}

TEST(Particles, LoopingRunsFireTheirBurstsEveryLoop) {
    Scene scene;
    SceneObject& o = scene.createObject("Fountain");
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 2}, {0.25f, 1}};
    // Long enough that none die during the test, so the count is the number emitted.
    ps.startLifetime = {10.0f, 10.0f};
    for (int i = 0; i < 10; ++i) scene.frame(kStep);  // one second: two loops
    // A loop emits 2 + 1 = 3, and two loops make 6.
    EXPECT_EQ(ps.particleCount(), 6u);
    // The cap equals the present count, so the further bursts of the next second must add nothing.
    ps.maxParticles = 6;
    for (int i = 0; i < 10; ++i) scene.frame(kStep);
    EXPECT_EQ(ps.particleCount(), 6u) << "never more than the cap";
}

TEST(Particles, SameSeedSameParticles) {
    // Each run has its own scene, so the seed is the only thing that can differ. The positions are
    // compared exactly, without a tolerance.
    auto run = [](std::uint64_t seed) {
        Scene scene(seed);
        SceneObject& o = scene.createObject("Confetti");
        ParticleSystem& ps = o.addComponent<ParticleSystem>();
        ps.shape = EmitShape::Sphere;
        ps.startSpeed = {1, 3};
        ps.gravity = 1.0f;
        for (int i = 0; i < 5; ++i) scene.frame(kStep);
        std::vector<glm::vec3> out;
        for (const auto& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(Particles, ShapesGravityAndSpaces) {
    Scene scene;
    SceneObject& o = scene.createObject("Emitter");
    o.transform().setPosition({10, 0, 0});
    ParticleSystem& ps = oneShot(o, 50, 5.0f);
    ps.shape = EmitShape::Cone;
    ps.coneAngle = 20.0f;
    ps.shapeRadius = 0.0f;
    // Equal ends fix the speed at 2, and with shapeRadius 0 all particles start from one point, so
    // only the direction varies.
    ps.startSpeed = {2, 2};
    ps.simulationSpace = SimulationSpace::World;
    ps.play();
    scene.frame(kStep);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        // Velocity y over the speed is the cosine of the angle to +y; within 20 degrees it stays
        // at or above about 0.94.
        EXPECT_GT(p.velocity.y / 2.0f, std::cos(glm::radians(20.0f)) - 1e-4f) << "inside the cone around +y";
        // Holds although the velocities lean sideways, because new particles have not moved yet in
        // the frame that emits them.
        EXPECT_NEAR(p.position.x, 10.0f, 1e-4f) << "born at the emitter, in world space";
    }
    // The emitter jumps back to x = 0 while the particles are alive; in world space they must not
    // follow it.
    o.transform().setPosition({0, 0, 0});
    ps.gravity = 1.0f;
    const float vy = ps.particles()[0].velocity.y;
    scene.frame(kStep);
    // Gravity 1 takes 9.81 a second from y, which is 0.981 in a 0.1 s step.
    EXPECT_NEAR(ps.particles()[0].velocity.y, vy - 0.981f, 1e-4f);
    EXPECT_GT(ps.particles()[0].position.x, 9.0f) << "world particles stay where they were born";
}

TEST(Particles, DrawnAsCameraFacingQuadsOrOnAScreenPlacement) {
    Scene scene;
    SceneObject& o = scene.createObject("Sparkle");
    o.transform().setPosition({1, 2, 3});
    ParticleSystem& ps = oneShot(o, 1, 1.0f);
    ps.startSpeed = {0, 0};
    ps.shapeRadius = 0.0f;
    ps.startSize = {0.5f, 0.5f};
    // Size runs from double to nothing and alpha from 1 to 0, so the first frame must show the
    // values at time 0.
    ps.sizeOverLifetime = {{0.0f, 2.0f}, {1.0f, 0.0f}};
    ps.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    ps.play();
    scene.frame(kStep);
    const auto& batches = scene.system<DrawQueue>().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].space, DrawSpace::World);
    EXPECT_EQ(batches[0].texture, scene.system<ImageStore>().find(FxSystem::kSoftDot));
    ASSERT_EQ(batches[0].vertices.size(), 6u);
    // Just born: size 0.5 × 2 across the camera's (here the world's) right and up.
    EXPECT_NEAR(batches[0].vertices[0].position.x, 0.5f, 1e-4f);
    EXPECT_NEAR(batches[0].vertices[0].position.y, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(batches[0].vertices[0].color.w, 1.0f);

    // On a screen placement it draws in pixels on the placement's effect layer.
    SceneObject& hud = scene.createObject("Hud");
    hud.addComponent<FakeScreen>();
    // The FakeScreen sits on the parent, and being below it is what makes this system draw on the
    // screen.
    SceneObject& coinBurst = scene.createObject("CoinBurst", &hud);
    coinBurst.transform().setLocalPosition({100, 50, 0});
    ParticleSystem& ui = oneShot(coinBurst, 1, 1.0f);
    ui.startSpeed = {0, 0};
    ui.shapeRadius = 0.0f;
    ui.startSize = {0.1f, 0.1f};
    ui.scale = 100.0f;  // authored in metres, shown in canvas units
    ui.play();
    // Empties the world system so that the queue holds only the screen batch.
    ps.clear();
    scene.frame(kStep);
    const auto& onScreen = scene.system<DrawQueue>().batches();
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_EQ(onScreen[0].space, DrawSpace::Screen);
    EXPECT_EQ(onScreen[0].layer, 7);
    // Size 0.1 x scale 100 is 10 units, so the corner is 5 from the centre (100, 50). In y that
    // gives (50 - 5) x 2 = 90.
    EXPECT_NEAR(onScreen[0].vertices[0].position.x, 190.0f, 1e-3f) << "(100 - 5) units × 2 pixels";
    EXPECT_NEAR(onScreen[0].vertices[0].position.y, 90.0f, 1e-3f);
}

}  // namespace
