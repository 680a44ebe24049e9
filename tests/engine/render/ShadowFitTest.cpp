// The sun's shadow view holds what the camera sees of the ground, and does not crawl as it moves.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/ShadowFit.h"

namespace {

using engine::Frustum;
using engine::ShadowFit;

struct CameraCase {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
    float aspect;
};

TEST(ShadowFit, CoversTheGroundInViewWithinTheShadowDistance) {
    const CameraCase cases[] = {
        {"portrait yard", {18, 22, 0}, {0, 0, 0}, 9.0f / 16.0f},
        {"landscape yard", {18, 22, 0}, {0, 0, 0}, 16.0f / 9.0f},
        {"low and far", {30, 6, 10}, {-20, 0, 10}, 16.0f / 9.0f},
    };
    // This is the direction the light travels, downwards, not the direction towards the sun.
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    for (const CameraCase& c : cases) {
        const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(50.0f), c.aspect, 0.3f, 400.0f) *
                             glm::lookAtLH(c.eye, c.target, glm::vec3(0, 1, 0));
        const glm::mat4 inv = glm::inverse(vp);
        const float distance = 60.0f;
        const ShadowFit fit = ShadowFit::around(inv, c.eye, sun, distance, 30.0f, 1024);
        EXPECT_GT(fit.texelSize, 0.0f) << c.name;
        EXPECT_LT(fit.texelSize, 0.15f) << c.name << ": sharp enough for an animal's shadow";

        // Ground points seen on a grid of pixels, nearer than the shadow distance, land in the map.
        int inside = 0;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                // The grid steps from 0 to 10 become -1 to 1 across the picture. Depth runs from
                // -1 at the near plane to 1 at the far one, as the NO projection has it, so n and
                // f are the two ends of one pixel's ray.
                const glm::vec4 n = inv * glm::vec4(i / 5.0f - 1, j / 5.0f - 1, -1, 1);
                const glm::vec4 f = inv * glm::vec4(i / 5.0f - 1, j / 5.0f - 1, 1, 1);
                const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
                const glm::vec3 d = glm::normalize(b - a);
                // A level or rising ray never meets the ground ahead, and a level one would divide
                // by zero below.
                if (d.y >= 0) continue;
                // Follows the ray down to y = 0: from a height of 22 with d.y at -0.5 that is 44
                // units along d.
                const glm::vec3 ground = c.eye + d * (-c.eye.y / d.y);
                if (glm::distance(ground, c.eye) > distance) continue;
                // And a roof-high point above it, which must not fall out of the map's depth range.
                for (const glm::vec3& p : {ground, ground + glm::vec3(0, 8, 0)}) {
                    // The coordinates are compared without dividing by w, which suits a parallel
                    // projection, where w stays 1.
                    const glm::vec4 clip = fit.viewProjection * glm::vec4(p, 1);
                    EXPECT_LE(std::abs(clip.x), 1.0f) << c.name;
                    EXPECT_LE(std::abs(clip.y), 1.0f) << c.name;
                    EXPECT_LE(std::abs(clip.z), 1.0f) << c.name;
                }
                ++inside;
            }
        }
        // Rays that miss the ground or land too far away are skipped, so without this count the
        // test could pass having checked nothing.
        EXPECT_GT(inside, 20) << c.name;
    }
}

TEST(ShadowFit, SmallCameraMovesShiftTheMapByWholeTexels) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    // Eye and target shift together by dz, so the camera slides along z without turning and the
    // two views differ only in position.
    auto fitAt = [&](float dz) {
        const glm::vec3 eye(18, 22, dz);
        const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(50.0f), 0.5625f, 0.3f, 400.0f) *
                             glm::lookAtLH(eye, glm::vec3(0, 0, dz), glm::vec3(0, 1, 0));
        return ShadowFit::around(glm::inverse(vp), eye, sun, 60.0f, 30.0f, 1024);
    };
    const ShadowFit a = fitAt(0.0f), b = fitAt(0.37f);
    // If the texel size differed, the two maps would have different grids and a shift in whole
    // texels would mean nothing, so the test stops here.
    ASSERT_FLOAT_EQ(a.texelSize, b.texelSize);
    // A world point's texel position moves by a whole number of texels (or not at all).
    const glm::vec3 p(1.3f, 0, -2.1f);
    const glm::vec4 ca = a.viewProjection * glm::vec4(p, 1), cb = b.viewProjection * glm::vec4(p, 1);
    for (int axis = 0; axis < 2; ++axis) {
        // Clip space is 2 wide and spans 1024 texels, so a difference of 0.00390625 is 0.00390625
        // * 0.5 * 1024 = 2 texels. Depth is left out, as it has no texels.
        const float texels = (ca[axis] - cb[axis]) * 0.5f * 1024.0f;
        EXPECT_NEAR(texels, std::round(texels), 1e-2f);
    }
}

TEST(Frustum, KeepsBallsThatTouchTheViewAndDropsThoseOutside) {
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 1.0f, 100.0f) *
                         glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const Frustum f = Frustum::fromMatrix(vp);
    // The view looks along +z from 1 to 100, and at depth 10 it is 10 * tan(30) = 5.8 to each
    // side. The ball at x = 30 is about 21 from the side plane, so radius 25 reaches it and radius
    // 1 does not. At z = 0.5 a radius of 0.2 ends short of the near plane, while 1 crosses it.
    const struct {
        glm::vec3 centre;
        float radius;
        bool seen;
    } balls[] = {
        {{0, 0, 10}, 1, true},    {{0, 0, -5}, 1, false},  {{0, 0, 0.5f}, 0.2f, false}, {{0, 0, 0.5f}, 1, true},
        {{30, 0, 10}, 1, false},  {{30, 0, 10}, 25, true}, {{0, 0, 150}, 10, false},    {{0, -18, 30}, 1, true},
    };
    for (const auto& b : balls) {
        EXPECT_EQ(f.intersectsSphere(b.centre, b.radius), b.seen) << b.centre.x << "," << b.centre.y << "," << b.centre.z;
    }
}

}  // namespace
