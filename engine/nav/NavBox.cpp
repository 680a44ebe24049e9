/*
 * Turns a transformed local box into a world centre, axes and half-edges, and answers shape
 * queries from those. All of it is computed once in the constructor, so a box does not follow its
 * object; sameAs() can compare an old box with a fresh one.
 */
#include "engine/nav/NavBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

NavBox::NavBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size) {
    center_ = glm::vec3(localToWorld * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        axes_[i] = glm::vec3(localToWorld[i]);
        half_[i] = axes_[i] * (0.5f * std::abs(size[i]));
    }
    // Summing absolute half-edges gives the tightest world-aligned bounds: (1, 0, 1), (0, 1, 0)
    // and (-1, 0, 1) reach (2, 1, 2) from the centre.
    const glm::vec3 extent = glm::abs(half_[0]) + glm::abs(half_[1]) + glm::abs(half_[2]);
    min_ = center_ - extent;
    max_ = center_ + extent;
}

std::array<glm::vec3, 8> NavBox::corners() const {
    std::array<glm::vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        out[i] = center_ + half_[0] * ((i & 1) ? 1.0f : -1.0f) + half_[1] * ((i & 2) ? 1.0f : -1.0f) +
                 half_[2] * ((i & 4) ? 1.0f : -1.0f);
    }
    return out;
}

float NavBox::halfLength(int axis) const { return glm::length(half_[axis]); }

glm::vec3 NavBox::faceNormal(int axis, int sign) const {
    // From the unscaled-by-size axes, so a box of zero height still knows which way its top faces.
    const glm::vec3& a = axes_[(axis + 1) % 3];
    const glm::vec3& b = axes_[(axis + 2) % 3];
    glm::vec3 n = glm::cross(a, b);
    const float len = glm::length(n);
    // Happens when the transform flattens one of the other two axes; callers then get a zero
    // vector, not a unit normal.
    if (len < 1e-12f) return glm::vec3(0.0f);
    n /= len;
    if (glm::dot(n, axes_[axis]) < 0.0f) n = -n;  // a mirrored transform flips the cross product
    return sign < 0 ? -n : n;
}

std::vector<glm::vec2> NavBox::footprint() const {
    std::vector<glm::vec2> pts;
    for (const glm::vec3& c : corners()) pts.emplace_back(c.x, c.z);
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive for a left turn in (x, z). Popping on <= 0 also removes duplicates and collinear
    // points, so an upright box's eight corners leave four.
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain: lower hull, then upper hull.
    std::vector<glm::vec2> hull(pts.size() * 2);
    std::size_t k = 0;
    for (const glm::vec2& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // `lower` stops this pass from popping points of the finished lower hull.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The upper pass ends on the starting point again, so that repeat is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Compares edge by edge: a box filling the same space with its axes swapped counts as different.
bool NavBox::sameAs(const NavBox& other, float tolerance) const {
    auto close = [tolerance](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 d = glm::abs(a - b);
        return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
    };
    return close(center_, other.center_) && close(half_[0], other.half_[0]) && close(half_[1], other.half_[1]) &&
           close(half_[2], other.half_[2]);
}

}  // namespace engine
