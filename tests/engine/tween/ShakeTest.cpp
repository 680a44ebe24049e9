/*
 * Checks shake tweens of scale and position: offsets stay within the strength on each axis, fade
 * when asked, and end exactly on the starting value. The tests start a shake, step the scene by
 * fixed frames and read the transform after each one. Most use the fixture's scene, while the seed
 * test builds a fresh scene per run.
 */
#include <cmath>
#include <string>
#include <vector>

#include "TweenTestScene.h"

using namespace engine;

namespace {

using Shake = TweenTestScene;

// Frame by frame values of one shake of scale, run in a scene of its own seed.
std::vector<glm::vec3> shakeScaleSamples(std::uint64_t seed, float strength) {
    // A new scene per call starts again from its seed; a second shake in a shared scene could draw
    // other random numbers.
    Scene scene(seed);
    SceneObject& o = scene.createObject("Shaken");
    TweenRunner::of(scene).shakeScale(o, 0.5f, strength, 20.0f, 90.0f, true);
    std::vector<glm::vec3> out;
    for (int i = 0; i < 30; ++i) {
        scene.frame(1.0f / 60.0f);
        out.push_back(o.transform().localScale());
    }
    return out;
}

TEST_F(Shake, EndsExactlyOnTheStartAndStaysWithinItsStrength) {
    struct Case {
        const char* name;
        glm::vec3 strength;
        float vibrato;
        float randomness;
        bool fadeOut;
    };
    const std::vector<Case> cases = {
        {"default", glm::vec3(0.3f), 10.0f, 90.0f, true},
        {"no fade", glm::vec3(0.3f), 10.0f, 90.0f, false},
        {"straight back and forth", glm::vec3(0.3f), 25.0f, 0.0f, false},
        {"any direction", glm::vec3(0.3f), 25.0f, 180.0f, true},
        {"flat: z never moves", glm::vec3(0.5f, 0.1f, 0.0f), 30.0f, 90.0f, false},
    };
    const glm::vec3 start(1.5f, 0.8f, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object();
        o.transform().setLocalScale(start);
        bool completed = false;
        tweens.shakeScale(o, 0.7f, c.strength, c.vibrato, c.randomness, c.fadeOut).onComplete([&] { completed = true; });
        bool moved = false;
        // 42 frames of 1/60 s make 0.7 s, the shake's duration, so completion has to come by the
        // last frame.
        for (int frame = 0; frame < 42; ++frame) {
            scene.frame(1.0f / 60.0f);
            const glm::vec3 offset = o.transform().localScale() - start;
            if (glm::length(offset) > 1e-3f) moved = true;
            for (int axis = 0; axis < 3; ++axis) {
                // The limit holds per axis, not for the offset's length: in the flat case z has
                // just the 1e-5 rounding allowance.
                EXPECT_LE(std::abs(offset[axis]), c.strength[axis] + 1e-5f) << "frame " << frame << " axis " << axis;
            }
        }
        EXPECT_TRUE(moved);
        EXPECT_TRUE(completed);
        // Compared without tolerance, so rounding left over from adding and removing offsets would
        // fail here.
        EXPECT_EQ(o.transform().localScale(), start);
        scene.destroy(o);
    }
}

TEST_F(Shake, FadeOutBringsTheShakesDownTowardTheEnd) {
    SceneObject& faded = object("Faded");
    SceneObject& full = object("Full");
    tweens.shakePosition(faded, 1.0f, 1.0f, 10.0f, 0.0f, true);
    tweens.shakePosition(full, 1.0f, 1.0f, 10.0f, 0.0f, false);
    // Sample on the shake points (every 0.1 s), where the offsets are at their full size.
    std::vector<float> fadedSizes, fullSizes;
    // Nine frames stop at 0.9 s, before the end at 1.0 s puts both objects back on zero.
    for (int i = 0; i < 9; ++i) {
        scene.frame(0.1f);
        fadedSizes.push_back(glm::length(faded.transform().localPosition()));
        fullSizes.push_back(glm::length(full.transform().localPosition()));
    }
    for (std::size_t i = 0; i < fullSizes.size(); ++i) {
        EXPECT_NEAR(fullSizes[i], 1.0f, 1e-3f) << "point " << i + 1;
        // The fade is linear: point 1 has size 0.9, point 9 has 0.1.
        EXPECT_NEAR(fadedSizes[i], 1.0f - 0.1f * static_cast<float>(i + 1), 1e-3f) << "point " << i + 1;
    }
    scene.frame(0.1f);
    EXPECT_EQ(faded.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(full.transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(Shake, NoRandomnessShakesBackAndForthAlongOneLine) {
    SceneObject& o = object();
    tweens.shakePosition(o, 1.0f, 1.0f, 10.0f, 0.0f, false);
    scene.frame(0.1f);
    const glm::vec3 first = o.transform().localPosition();
    for (int i = 1; i < 9; ++i) {
        scene.frame(0.1f);
        const glm::vec3 p = o.transform().localPosition();
        // For offsets of size 1 the dot product is 1 in the same direction and -1 in the opposite
        // one: i = 1 is the second point, opposite the first, and i = 2 is back on its side.
        EXPECT_NEAR(glm::dot(p, first), i % 2 == 0 ? 1.0f : -1.0f, 1e-3f) << "point " << i + 1;
    }
}

TEST_F(Shake, TheSameSeedShakesTheSameWay) {
    EXPECT_EQ(shakeScaleSamples(42, 0.4f), shakeScaleSamples(42, 0.4f));
    EXPECT_NE(shakeScaleSamples(42, 0.4f), shakeScaleSamples(43, 0.4f));
}

}  // namespace
