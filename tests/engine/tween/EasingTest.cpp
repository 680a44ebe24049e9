/*
 * Checks the easing curves in three ways: against a table of values at the start, halfway and at
 * the end, against the rules that tie the in, out and in-out forms of a family together, and at
 * the turning points of the flash curve. A plain Ease converts to an Easing, the callable form the
 * tests evaluate; a flash with a chosen number of trips comes from Easing::flash. A new curve
 * needs a row in the table, and one in the families too if its forms mirror each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Easing.h"

using engine::Ease;
using engine::Easing;

namespace {

struct EasingCase {
    const char* name;
    Easing easing;
    float atHalf;
    // This is 1 for every curve but a flash with an even number of trips, which finishes back at
    // 0.
    float atEnd;
};

// Worked out by hand from each curve's definition.
const std::vector<EasingCase> kCases = {
    {"Linear", Ease::Linear, 0.5f, 1.0f},
    {"QuadIn", Ease::QuadIn, 0.25f, 1.0f},
    {"QuadOut", Ease::QuadOut, 0.75f, 1.0f},
    {"QuadInOut", Ease::QuadInOut, 0.5f, 1.0f},
    {"CubicIn", Ease::CubicIn, 0.125f, 1.0f},
    {"CubicOut", Ease::CubicOut, 0.875f, 1.0f},
    {"CubicInOut", Ease::CubicInOut, 0.5f, 1.0f},
    {"QuartIn", Ease::QuartIn, 0.0625f, 1.0f},
    {"QuartOut", Ease::QuartOut, 0.9375f, 1.0f},
    {"QuartInOut", Ease::QuartInOut, 0.5f, 1.0f},
    {"SineIn", Ease::SineIn, 0.29289322f, 1.0f},   // 1 − cos 45°
    {"SineOut", Ease::SineOut, 0.70710678f, 1.0f},  // sin 45°
    {"SineInOut", Ease::SineInOut, 0.5f, 1.0f},
    {"ExpoIn", Ease::ExpoIn, 0.03125f, 1.0f},  // 2^−5
    {"ExpoOut", Ease::ExpoOut, 0.96875f, 1.0f},
    {"ExpoInOut", Ease::ExpoInOut, 0.5f, 1.0f},
    {"CircIn", Ease::CircIn, 0.13397460f, 1.0f},   // 1 − √0.75
    {"CircOut", Ease::CircOut, 0.86602540f, 1.0f},  // √0.75
    {"CircInOut", Ease::CircInOut, 0.5f, 1.0f},
    {"BackIn", Ease::BackIn, -0.0876975f, 1.0f},  // dips below the start before it goes
    {"BackOut", Ease::BackOut, 1.0876975f, 1.0f},
    {"BackInOut", Ease::BackInOut, 0.5f, 1.0f},
    {"ElasticIn", Ease::ElasticIn, -0.015625f, 1.0f},
    {"ElasticOut", Ease::ElasticOut, 1.015625f, 1.0f},
    {"ElasticInOut", Ease::ElasticInOut, 0.5f, 1.0f},
    {"BounceIn", Ease::BounceIn, 0.234375f, 1.0f},
    {"BounceOut", Ease::BounceOut, 0.765625f, 1.0f},
    {"BounceInOut", Ease::BounceInOut, 0.5f, 1.0f},
    {"Flash1", Easing::flash(1), 0.5f, 1.0f},           // one trip out: ends at the end
    {"Flash2", Ease::FlashInOut, 1.0f, 0.0f},           // out and back: at the end halfway, home at last
    {"Flash3", Easing::flash(3), 0.5f, 1.0f},           // halfway back on the second trip
    {"Flash4", Easing::flash(4), 0.0f, 0.0f},           // home between the second and third trips
};

TEST(Easing, EveryCurveAtStartHalfwayAndEnd) {
    for (const EasingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Exact, although some formulas miss it: the bare power 2^(10t - 10), which gives 2^-5
        // halfway, would still be about 0.001 at t = 0.
        EXPECT_EQ(c.easing(0.0f), 0.0f);
        EXPECT_NEAR(c.easing(0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(c.easing(1.0f), c.atEnd) << "the end is exact, not merely close";
        EXPECT_EQ(c.easing(-0.5f), 0.0f) << "before the start clamps";
        // Clamping goes to the curve's own end value, so a flash of two trips stays at 0 after its
        // end and does not jump to 1.
        EXPECT_EQ(c.easing(1.5f), c.atEnd) << "after the end clamps";
    }
}

TEST(Easing, OutMirrorsInAndInOutIsInAtDoubleSpeed) {
    struct Family {
        const char* name;
        Ease in, out, inOut;
    };
    // Back and elastic shape their in-out halves with their own constants, so they are left out.
    const std::vector<Family> families = {
        {"Quad", Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut},
        {"Cubic", Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut},
        {"Quart", Ease::QuartIn, Ease::QuartOut, Ease::QuartInOut},
        {"Sine", Ease::SineIn, Ease::SineOut, Ease::SineInOut},
        {"Expo", Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut},
        {"Circ", Ease::CircIn, Ease::CircOut, Ease::CircInOut},
        {"Bounce", Ease::BounceIn, Ease::BounceOut, Ease::BounceInOut},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        const Easing in(f.in), out(f.out), inOut(f.inOut);
        for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) {
            // An out curve is the in curve turned around: QuadOut at 0.3 is 1 - 0.7 * 0.7 = 0.51.
            EXPECT_NEAR(out(t), 1.0f - in(1.0f - t), 1e-5f) << "t " << t;
        }
        // Values below one half are enough, since the second check covers the matching point in
        // the upper half. For Quad, 0.2 gives 0.4 * 0.4 / 2 = 0.08, and 0.8 gives 1 - 0.08 = 0.92.
        for (float t : {0.1f, 0.2f, 0.4f}) {
            EXPECT_NEAR(inOut(t), in(2.0f * t) / 2.0f, 1e-5f) << "t " << t;
            EXPECT_NEAR(inOut(1.0f - t), 1.0f - in(2.0f * t) / 2.0f, 1e-5f) << "t " << 1.0f - t;
        }
    }
}

TEST(Easing, FlashTouchesAnEndAtEveryTripBoundary) {
    for (int trips : {1, 2, 3, 5}) {
        const Easing flash = Easing::flash(trips);
        for (int k = 0; k <= trips; ++k) {
            // With three trips the boundaries 0, 1/3, 2/3 and 1 must give 0, 1, 0 and 1: an even
            // boundary is home, an odd one the far end. A third has no exact float, hence the
            // tolerance.
            const float t = static_cast<float>(k) / static_cast<float>(trips);
            EXPECT_NEAR(flash(t), k % 2 == 0 ? 0.0f : 1.0f, 1e-5f) << trips << " trips, boundary " << k;
        }
    }
    EXPECT_EQ(Easing::flash(0).trips(), 1) << "fewer than one trip counts as one";
}

}  // namespace
