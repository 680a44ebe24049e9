/*
 * Checks the values tweens write: where each kind of property ends, which path it takes there, and
 * how easing, loops and delays change that path. Objects from the fixture's scene, and a small
 * component for custom properties, are tweened and then read after a known number of frames. End
 * values are mostly compared with exact equality, because a tween has to write its end value
 * itself rather than arrive at it through rounded sums. Tolerances appear where a parent's
 * transform or a conversion of angles adds rounding.
 */
#include <functional>
#include <string>
#include <vector>

#include "TweenTestScene.h"
#include "engine/scene/Angles.h"

using namespace engine;

namespace {

using TweenValues = TweenTestScene;

// A component with a plain number and a colour, the way an interface widget keeps them.
class Gauge : public Component {
public:
    float level = 0.0f;
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec2 anchor{0.0f};
    // The accessor pairs differ on purpose for the tests below: the number is passed by value, the
    // tint by const reference, and the anchor has no accessors and is reached through lambdas.
    float value() const { return level; }
    void setValue(float v) { level = v; }
    const glm::vec4& tint() const { return colour; }
    void setTint(const glm::vec4& c) { colour = c; }
};

TEST_F(TweenValues, EveryPropertyLandsExactlyOnItsEndValue) {
    const glm::vec3 p(1.3f, -0.7f, 2.9f);
    const glm::vec3 euler(10.0f, 33.3f, 5.0f);
    const glm::quat q = glm::normalize(glm::quat(0.3f, 0.5f, -0.2f, 0.7f));
    // Each case starts one tween in make and compares its property in atEnd, so the loop below can
    // run the same timing over all of them.
    struct Case {
        std::string name;
        std::function<void(SceneObject&, Gauge&)> make;
        std::function<bool(SceneObject&, Gauge&)> atEnd;
    };
    // The reference for a rotation is what setting the same value directly gives.
    SceneObject& reference = object("Reference");
    reference.transform().setEulerAngles(euler);
    const glm::quat eulerRotation = reference.transform().rotation();
    // This overwrites the Euler rotation set above, which is why that result is copied out first.
    // Reading both back through the transform gives the tweens the same rounding to match.
    reference.transform().setRotation(q);
    const glm::quat quatRotation = reference.transform().rotation();

    const std::vector<Case> cases = {
        {"world position", [&](SceneObject& o, Gauge&) { tweens.moveTo(o, p, 0.5f); },
         [&](SceneObject& o, Gauge&) { return o.transform().position() == p; }},
        {"local position", [&](SceneObject& o, Gauge&) { tweens.localMoveTo(o, p, 0.5f); },
         [&](SceneObject& o, Gauge&) { return o.transform().localPosition() == p; }},
        {"local scale", [&](SceneObject& o, Gauge&) { tweens.scaleTo(o, p, 0.5f); },
         [&](SceneObject& o, Gauge&) { return o.transform().localScale() == p; }},
        {"Euler angles", [&](SceneObject& o, Gauge&) { tweens.rotateTo(o, euler, 0.5f); },
         [&](SceneObject& o, Gauge&) { return o.transform().rotation() == eulerRotation; }},
        {"quaternion", [&](SceneObject& o, Gauge&) { tweens.rotateTo(o, q, 0.5f); },
         [&](SceneObject& o, Gauge&) { return o.transform().rotation() == quatRotation; }},
        {"float by getter and setter",
         [&](SceneObject&, Gauge& g) {
             tweens.to(Ref<Gauge>(&g), &Gauge::value, &Gauge::setValue, 0.7f, 0.5f);
         },
         [&](SceneObject&, Gauge& g) { return g.level == 0.7f; }},
        {"vec4 by getter and setter",
         [&](SceneObject&, Gauge& g) {
             tweens.to(Ref<Gauge>(&g), &Gauge::tint, &Gauge::setTint, glm::vec4(0.1f, 0.2f, 0.3f, 0.0f), 0.5f);
         },
         [&](SceneObject&, Gauge& g) { return g.colour == glm::vec4(0.1f, 0.2f, 0.3f, 0.0f); }},
        {"vec2 by callables",
         [&](SceneObject&, Gauge& g) {
             // The tween calls these lambdas in later frames, after this one has returned, so they
             // hold their own copy of the pointer. The gauge lives until its object is destroyed
             // at the end of the case.
             Gauge* raw = &g;
             tweens.to(g, [raw] { return raw->anchor; }, [raw](const glm::vec2& a) { raw->anchor = a; },
                       glm::vec2(60.0f, -80.3f), 0.5f);
         },
         [&](SceneObject&, Gauge& g) { return g.anchor == glm::vec2(60.0f, -80.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object();
        Gauge& g = o.addComponent<Gauge>();
        c.make(o, g);
        // 15 frames of 1/60 s are 0.25 s, half of each tween's duration.
        run(15);
        EXPECT_FALSE(c.atEnd(o, g)) << "halfway it is still on its way";
        run(15);  // 30 frames of 1/60 s sum to a hair off 0.5 s
        EXPECT_TRUE(c.atEnd(o, g));
        run(5);
        EXPECT_TRUE(c.atEnd(o, g)) << "and stays there once done";
        scene.destroy(o);
    }
}

TEST_F(TweenValues, WorldMoveUnderAParentEndsAtTheWorldPoint) {
    SceneObject& parent = object("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale(glm::vec3(2.0f));
    SceneObject& child = scene.createObject("Child", &parent);
    tweens.moveTo(child, {1, 2, 3}, 0.25f);
    // 20 frames are a third of a second, past the 0.25 s duration.
    run(20);
    const glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    // The parent sits at x = 10 with scale 2, so world x = 1 is local (1 - 10) / 2 = -4.5.
    EXPECT_NEAR(child.transform().localPosition().x, -4.5f, 1e-5f);
}

TEST_F(TweenValues, EulerAnglesTurnAsNumbersWhileQuaternionsTakeTheShortArc) {
    SceneObject& byAngles = object("Angles");
    SceneObject& byQuat = object("Quat");
    byAngles.transform().setEulerAngles({0, 350, 0});
    byQuat.transform().setEulerAngles({0, 350, 0});
    tweens.rotateTo(byAngles, glm::vec3(0, 10, 0), 1.0f);
    tweens.rotateTo(byQuat, angles::fromEuler({0, 10, 0}), 1.0f);
    run(2, 0.25f);
    // 350 → 10 as numbers goes back through 180; the quaternion goes forward through 0.
    EXPECT_NEAR(byAngles.transform().eulerAngles().y, 180.0f, 1e-3f);
    const float y = byQuat.transform().eulerAngles().y;
    // An angle a hair below zero may read as nearly 360, so the upper half of the circle is
    // shifted down by 360 before comparing with 0.
    EXPECT_NEAR(y > 180.0f ? y - 360.0f : y, 0.0f, 1e-3f);
}

TEST_F(TweenValues, FromJumpsAtOnceAndComesBackAndByAddsTheChange) {
    SceneObject& a = object("A");
    SceneObject& b = object("B");
    a.transform().setPosition({1, 1, 1});
    b.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    // The position held now, (1, 1, 1), becomes the end of the tween, and the given point becomes
    // its start.
    tweens.moveFrom(a, {5, 0, 0}, 0.5f);
    tweens.scaleBy(b, {0.25f, 1.0f, 0.0f}, 0.5f);
    EXPECT_EQ(a.transform().position(), glm::vec3(5, 0, 0)) << "a from tween shows its start as soon as it is made";
    // 31 frames are one more than the 0.5 s needs. The scale ends at 0.5 plus each change: 0.75,
    // 1.5 and 0.5.
    run(31);
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(b.transform().localScale(), glm::vec3(0.75f, 1.5f, 0.5f));
}

TEST_F(TweenValues, EasingShapesTheWayButNotTheEnds) {
    SceneObject& o = object();
    tweens.localMoveTo(o, {8, 0, 0}, 1.0f).ease(Ease::QuadIn);
    run(1, 0.5f);
    // Halfway in time QuadIn gives 0.5 * 0.5 = 0.25 of the way, and a quarter of 8 is 2.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 2.0f);
    run(1, 0.5f);
    EXPECT_EQ(o.transform().localPosition().x, 8.0f);
}

TEST_F(TweenValues, LoopsEndExactlyWhereTheirModeSays) {
    const glm::vec3 start(0.1f, 0.2f, 0.3f);
    const glm::vec3 change(0.7f, -1.3f, 0.05f);
    // The sum is rounded, so end - start need not equal change to the last bit. The two
    // incremental cases therefore compute their expected points by different expressions.
    const glm::vec3 end = start + change;
    struct Case {
        const char* name;
        int loops;
        LoopMode mode;
        bool relative;  // moveBy rather than moveTo
        glm::vec3 expected;
    };
    const std::vector<Case> cases = {
        {"restart x3", 3, LoopMode::Restart, false, end},
        {"yoyo x3 ends at the end", 3, LoopMode::Yoyo, false, end},
        {"yoyo x2 ends back at the start", 2, LoopMode::Yoyo, false, start},
        // Three changes from the start, not the change added three times over.
        {"incremental x3 by a change", 3, LoopMode::Incremental, true, start + change * 3.0f},
        {"incremental x3 to a point", 3, LoopMode::Incremental, false, start + (end - start) * 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object();
        o.transform().setLocalPosition(start);
        int loopEnds = 0;
        auto h = c.relative ? tweens.localMoveBy(o, change, 0.4f) : tweens.localMoveTo(o, end, 0.4f);
        // Loops, easing and the callback are set after the tween is made but before the first
        // frame, so they apply to its whole run.
        h.loops(c.loops, c.mode).ease(Ease::SineInOut).onLoop([&](int) { ++loopEnds; });
        // This is exactly three loops of 0.4 s. The two-loop case finishes at 0.8 s and must stay
        // at the start for the remaining 24 frames.
        run(72);  // 1.2 s in frames of 1/60 s
        EXPECT_EQ(o.transform().localPosition(), c.expected);
        EXPECT_EQ(loopEnds, c.loops);
        EXPECT_FALSE(h.isAlive());
        scene.destroy(o);
    }
}

TEST_F(TweenValues, LeftoverTimeCarriesIntoTheNextLoopAndEachLoopEndIsExact) {
    SceneObject& o = object();
    std::vector<float> atLoopEnds;
    tweens.localMoveTo(o, {1, 0, 0}, 1.0f).loops(-1).onLoop([&](int) {
        // Reads the object itself, so the test fails if the callback comes before the loop's end
        // value is written.
        atLoopEnds.push_back(o.transform().localPosition().x);
    });
    run(1, 2.5f);  // one long frame: two loops and half of the third
    EXPECT_EQ(atLoopEnds, (std::vector<float>{1.0f, 1.0f})) << "every loop end is written before the next starts";
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.5f);
    // The third loop stood at 0.5 s; 0.75 s more ends it and leaves 0.25 s for the fourth, so one
    // more loop end is recorded.
    run(1, 0.75f);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.25f);
    EXPECT_EQ(atLoopEnds.size(), 3u);
}

TEST_F(TweenValues, DelayWaitsAndTheStartIsTakenWhenTheDelayEnds) {
    SceneObject& o = object();
    tweens.localMoveTo(o, {4, 0, 0}, 1.0f).delay(0.5f);
    run(1, 0.25f);
    o.transform().setLocalPosition({2, 0, 0});  // moved by someone else while the tween waits
    run(1, 0.25f);
    EXPECT_EQ(o.transform().localPosition().x, 2.0f) << "the delay has just run out: nothing moved yet";
    run(1, 0.5f);
    // The start is x = 2, taken as the delay ran out, so half of the way to 4 is 3. A start taken
    // when the tween was made would give 2.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 3.0f) << "halfway from where it was when it began";
}

TEST_F(TweenValues, PlainValueCountsFromOneNumberToAnother) {
    std::vector<float> seen;
    tweens.value(10.0f, 20.0f, 1.0f, [&](float v) { seen.push_back(v); });
    run(4, 0.25f);
    run(1, 0.25f);
    // An assertion that leaves the test on failure, since the lines below index into the vector.
    ASSERT_EQ(seen.size(), 4u) << "one value per step, none after the end";
    // A quarter of the way from 10 to 20 is 12.5. The fifth frame comes after the end and must not
    // call the setter again.
    EXPECT_FLOAT_EQ(seen[0], 12.5f);
    EXPECT_EQ(seen.back(), 20.0f);
}

}  // namespace
