#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

glm::vec3 unproject(const glm::mat4& inv, float x, float y, float z) {
    const glm::vec4 p = inv * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(p) / p.w;
}

}  // namespace

ShadowFit ShadowFit::around(const glm::mat4& inverseViewProjection, const glm::vec3& eye,
                            const glm::vec3& sunDirection, float distance, float casterReach, int mapSize) {
    const glm::vec3 sun = glm::normalize(sunDirection);
    // The light space has a fixed orientation and its origin at the world's, so snapping to texels
    // below is the same grid from frame to frame.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    ShadowFit fit;
    fit.view = glm::lookAtLH(glm::vec3(0.0f), sun, up);

    // What the view can show within `distance`: the near corners and, along each corner ray, the
    // ground it meets or the point `distance` away, whichever comes first; plus where the rays
    // through the screen's edge midpoints land, which keeps the fit tight on tall portrait views.
    std::array<glm::vec3, 18> points{};
    std::size_t n = 0;
    const std::array<glm::vec2, 9> screen = {glm::vec2{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1},
                                             {0, 1},            {-1, 0}, {1, 0}, {0, 0}};
    for (const glm::vec2& s : screen) {
        const glm::vec3 nearP = unproject(inverseViewProjection, s.x, s.y, -1.0f);
        const glm::vec3 farP = unproject(inverseViewProjection, s.x, s.y, 1.0f);
        const glm::vec3 dir = glm::normalize(farP - nearP);
        float t = distance;
        if (dir.y < -1e-4f) t = std::min(t, (0.0f - eye.y) / dir.y);
        t = std::max(t, 0.0f);
        points[n++] = nearP;
        points[n++] = eye + dir * t;
    }

    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 l(fit.view * glm::vec4(points[i], 1.0f));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    // A square box whose side moves in steps keeps the texel size fixed while the view wobbles.
    const float step = 2.0f;
    const float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / step) * step + step;
    const float texel = side / static_cast<float>(mapSize);
    glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
    centre = glm::floor(centre / texel) * texel;
    const glm::vec2 mn = centre - side * 0.5f, mx = centre + side * 0.5f;

    fit.projection = glm::orthoLH_NO(mn.x, mx.x, mn.y, mx.y, lo.z - casterReach, hi.z + 1.0f);
    fit.viewProjection = fit.projection * fit.view;
    fit.texelSize = texel;
    return fit;
}

}  // namespace engine
