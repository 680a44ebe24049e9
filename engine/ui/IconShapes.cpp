/*
 * Gives the distance functions that icon layers are built from. Basic shapes return a signed
 * distance, and unite, cut and meet combine those with min and max, which keeps the sign right but
 * can make the distance inexact away from the edge.
 */
#include "engine/ui/IconShapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

// Shrinks the box by `radius`, measures to that, then grows it back. With half 0.5, radius 0.1 and
// p 0.7 to the right of the centre, q.x is 0.3 and the result 0.2.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// `a` and `b` must differ, as their squared distance is the divisor.
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float ring(glm::vec2 p, glm::vec2 c, float r, float width) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }

float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Squared until the end, to take a single root; needs at least one point.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Flips the sign at each edge a ray from p crosses, so an odd count means inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float wedge(glm::vec2 p, glm::vec2 c, float dirDeg, float halfDeg) {
    const float a = glm::radians(dirDeg), h = glm::radians(halfDeg);
    const glm::vec2 q = p - c;
    // Outward normals of the two sides; the larger distance is where both half-planes meet.
    const glm::vec2 upper(-std::sin(a + h), std::cos(a + h));
    const glm::vec2 lower(std::sin(a - h), -std::cos(a - h));
    return std::max(glm::dot(q, upper), glm::dot(q, lower));
}

float strokes(glm::vec2 p, std::initializer_list<glm::vec2> points, float r) {
    // Fewer than two points leave this far distance, so nothing is drawn.
    float d = 1e9f;
    const glm::vec2* prev = nullptr;
    for (const glm::vec2& q : points) {
        if (prev) d = unite(d, capsule(p, *prev, q, r));
        prev = &q;
    }
    return d;
}

float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }
float meet(float a, float b) { return std::max(a, b); }

std::vector<glm::vec2> starPoints(float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Starts straight up and steps 36 degrees, outer and inner corners in turn.
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        pts.emplace_back(r * std::cos(a), r * std::sin(a) - 0.04f);
    }
    return pts;
}

}  // namespace engine::shapes
