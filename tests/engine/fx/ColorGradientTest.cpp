// A colour gradient: exact at its keys, linear between them, flat outside, keys in any order.
#include <gtest/gtest.h>

#include "engine/fx/ColorGradient.h"

namespace {

TEST(ColorGradient, BlendsBetweenNeighbouringKeysAndHoldsTheEndsWhateverOrderTheKeysCameIn) {
    engine::ColorGradient g;
    EXPECT_EQ(g.evaluate(0.3f), glm::vec4(1.0f)) << "no keys: white";
    // Stored neither rising nor falling in time, so a lookup that trusted the stored order would
    // pick the wrong neighbours.
    g.keys = {{1.0f, {1, 0, 0, 1}}, {0.2f, {0, 1, 0, 1}}, {0.6f, {0, 0, 1, 0}}};
    struct Case {
        float t;
        glm::vec4 colour;
    };
    // At 0.4, halfway from green at 0.2 to transparent blue at 0.6, the channels are averaged,
    // alpha included: (0, 0.5, 0.5, 0.5).
    const Case cases[] = {{-1.0f, {0, 1, 0, 1}}, {0.0f, {0, 1, 0, 1}},     {0.2f, {0, 1, 0, 1}},
                          {0.4f, {0, 0.5f, 0.5f, 0.5f}}, {0.6f, {0, 0, 1, 0}}, {0.8f, {0.5f, 0, 0.5f, 0.5f}},
                          {1.0f, {1, 0, 0, 1}},  {2.0f, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        const glm::vec4 got = g.evaluate(c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-5f) << "t " << c.t << " channel " << i;
    }
}

}  // namespace
