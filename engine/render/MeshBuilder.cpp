#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Cut {
    int segments;   // around the y axis
    int rings;      // sphere bands from pole to pole; capsule bands per round end
};

Cut cutOf(PartShape shape, MeshDetail detail) {
    const bool full = detail == MeshDetail::Full;
    switch (shape) {
        case PartShape::Sphere: return full ? Cut{8, 5} : Cut{6, 3};
        case PartShape::Cylinder: return full ? Cut{10, 0} : Cut{6, 0};
        case PartShape::Cone: return full ? Cut{10, 0} : Cut{6, 0};
        case PartShape::Capsule: return full ? Cut{8, 2} : Cut{6, 1};
        case PartShape::Box: break;
    }
    return {4, 0};
}

glm::u8vec4 toBytes(const glm::vec4& c) {
    const glm::vec4 s = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(s.x), static_cast<std::uint8_t>(s.y), static_cast<std::uint8_t>(s.z),
            static_cast<std::uint8_t>(s.w)};
}

// Collects one shape's triangles in unit space and writes them out moved and lit.
class Emitter {
public:
    Emitter(MeshData& out, const glm::mat4& local, const glm::vec4& color)
        : out_(out), local_(local), color_(toBytes(color)), mirrored_(glm::determinant(glm::mat3(local)) < 0.0f) {}

    void tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { face({a, b, c}, 3); }
    // A flat quad of corners in order around it: two triangles on four shared corners.
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) { face({a, b, c, d}, 4); }

private:
    void face(std::array<glm::vec3, 4> p, int n) {
        // Every unit shape is convex around the origin, so a face looks outward when its normal
        // points away from the origin; that fixes the winding however the caller listed the corners.
        glm::vec3 middle(0.0f);
        for (int i = 0; i < n; ++i) middle += p[static_cast<std::size_t>(i)];
        bool flip = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), middle) < 0.0f;
        // A mirroring scale turns the winding inside out; turning it back keeps outward outward.
        if (mirrored_) flip = !flip;
        for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = glm::vec3(local_ * glm::vec4(p[static_cast<std::size_t>(i)], 1.0f));
        if (flip) std::reverse(p.begin(), p.begin() + n);
        const glm::vec3 cross = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float len = glm::length(cross);
        const glm::vec3 normal = len > 0.0f ? cross / len : glm::vec3(0.0f, 1.0f, 0.0f);
        const auto base = static_cast<std::uint32_t>(out_.vertices.size());
        for (int i = 0; i < n; ++i) out_.vertices.push_back({p[static_cast<std::size_t>(i)], normal, color_});
        out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
        if (n == 4) out_.indices.insert(out_.indices.end(), {base, base + 2, base + 3});
    }


    MeshData& out_;
    glm::mat4 local_;
    glm::u8vec4 color_;
    bool mirrored_;
};

glm::vec3 around(float angle, float radius, float y) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }

void box(Emitter& e) {
    const float h = 0.5f;
    const std::array<glm::vec3, 8> p = {glm::vec3{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                        {-h, -h, h},           {h, -h, h},  {h, h, h},  {-h, h, h}};
    e.quad(p[0], p[1], p[2], p[3]);  // -z
    e.quad(p[4], p[5], p[6], p[7]);  // +z
    e.quad(p[0], p[4], p[7], p[3]);  // -x
    e.quad(p[1], p[5], p[6], p[2]);  // +x
    e.quad(p[3], p[2], p[6], p[7]);  // +y
    e.quad(p[0], p[1], p[5], p[4]);  // -y
}

// A thin box (a leg, a post, a rail) far away: a three-sided prism along its long unit axis `axis`,
// 8 triangles instead of 12. Its triangle is wider than the box's square so that, seen from any
// side, it is about as wide on average.
void stick(Emitter& e, int axis) {
    const float r = 0.77f;  // circumradius of a triangle of side 4/3
    const std::array<glm::vec2, 3> corner = {glm::vec2{0.0f, r}, {-0.667f, -0.385f}, {0.667f, -0.385f}};
    auto at = [&](const glm::vec2& c, float along) {
        glm::vec3 p(0.0f);
        p[axis] = along;
        p[(axis + 1) % 3] = c.x;
        p[(axis + 2) % 3] = c.y;
        return p;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec2& a = corner[i];
        const glm::vec2& b = corner[(i + 1) % 3];
        e.quad(at(a, -0.5f), at(b, -0.5f), at(b, 0.5f), at(a, 0.5f));
    }
    e.tri(at(corner[0], 0.5f), at(corner[1], 0.5f), at(corner[2], 0.5f));
    e.tri(at(corner[0], -0.5f), at(corner[1], -0.5f), at(corner[2], -0.5f));
}

// The long axis of a box placed by `local` when its other two sides are both under 0.35 of it, else -1.
int thinAxis(const glm::mat4& local) {
    const glm::vec3 size(glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])), glm::length(glm::vec3(local[2])));
    const int axis = size.x >= size.y ? (size.x >= size.z ? 0 : 2) : (size.y >= size.z ? 1 : 2);
    const float longest = size[axis];
    return size[(axis + 1) % 3] < 0.35f * longest && size[(axis + 2) % 3] < 0.35f * longest ? axis : -1;
}

// A flat disc of `n` corners at height y as a fan from its first corner (n - 2 triangles).
void disc(Emitter& e, int n, float radius, float y) {
    const glm::vec3 first = around(0.0f, radius, y);
    for (int i = 1; i + 1 < n; ++i) {
        e.tri(first, around(2 * kPi * i / n, radius, y), around(2 * kPi * (i + 1) / n, radius, y));
    }
}

// Latitude bands of a ball of radius 0.5 centred at `centre`, from polar angle `from` to `to`
// (0 = top pole, pi = bottom) in `bands` steps, the rings pushed out by `widen`. A band that
// touches a pole is a fan.
void ballBands(Emitter& e, int segments, int bands, float from, float to, float centre, float widen = 1.0f) {
    for (int b = 0; b < bands; ++b) {
        const float t0 = from + (to - from) * b / bands;
        const float t1 = from + (to - from) * (b + 1) / bands;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            auto at = [&](float a, float t) { return around(a, 0.5f * widen * std::sin(t), centre + 0.5f * std::cos(t)); };
            if (t0 <= 0.0f) {
                e.tri({0, centre + 0.5f, 0}, at(a0, t1), at(a1, t1));
            } else if (t1 >= kPi) {
                e.tri({0, centre - 0.5f, 0}, at(a1, t0), at(a0, t0));
            } else {
                e.quad(at(a0, t0), at(a1, t0), at(a1, t1), at(a0, t1));
            }
        }
    }
}

void sideWall(Emitter& e, int n, float y0, float y1) {
    for (int s = 0; s < n; ++s) {
        const float a0 = 2 * kPi * s / n, a1 = 2 * kPi * (s + 1) / n;
        e.quad(around(a0, 0.5f, y0), around(a1, 0.5f, y0), around(a1, 0.5f, y1), around(a0, 0.5f, y1));
    }
}

}  // namespace

void MeshBuilder::addShape(MeshData& out, PartShape shape, MeshDetail detail, const glm::mat4& local,
                           const glm::vec4& color) {
    out.vertices.reserve(out.vertices.size() + triangleCount(shape, detail) * 2);
    out.indices.reserve(out.indices.size() + triangleCount(shape, detail) * 3);
    Emitter e(out, local, color);
    const Cut cut = cutOf(shape, detail);
    switch (shape) {
        case PartShape::Box:
            if (const int axis = detail == MeshDetail::Low ? thinAxis(local) : -1; axis >= 0) {
                stick(e, axis);
            } else {
                box(e);
            }
            break;
        case PartShape::Sphere: {
            // With few rings none lies on the equator; widening them to reach it keeps the ball as
            // wide as its size, so a model does not shrink when it turns to the low detail.
            float widest = 0.0f;
            for (int k = 1; k < cut.rings; ++k) widest = std::max(widest, std::sin(kPi * k / cut.rings));
            ballBands(e, cut.segments, cut.rings, 0.0f, kPi, 0.0f, 1.0f / widest);
            break;
        }
        case PartShape::Cylinder:
            sideWall(e, cut.segments, -0.5f, 0.5f);
            disc(e, cut.segments, 0.5f, 0.5f);
            disc(e, cut.segments, 0.5f, -0.5f);
            break;
        case PartShape::Cone:
            for (int s = 0; s < cut.segments; ++s) {
                const float a0 = 2 * kPi * s / cut.segments, a1 = 2 * kPi * (s + 1) / cut.segments;
                e.tri({0, 0.5f, 0}, around(a0, 0.5f, -0.5f), around(a1, 0.5f, -0.5f));
            }
            disc(e, cut.segments, 0.5f, -0.5f);
            break;
        case PartShape::Capsule:
            sideWall(e, cut.segments, -0.5f, 0.5f);
            ballBands(e, cut.segments, cut.rings, 0.0f, kPi / 2, 0.5f);
            ballBands(e, cut.segments, cut.rings, kPi / 2, kPi, -0.5f);
            break;
    }
}

MeshData MeshBuilder::unitShape(PartShape shape, MeshDetail detail) {
    MeshData m;
    addShape(m, shape, detail, glm::mat4(1.0f), glm::vec4(1.0f));
    return m;
}

std::size_t MeshBuilder::triangleCount(PartShape shape, MeshDetail detail) {
    const Cut c = cutOf(shape, detail);
    const auto n = static_cast<std::size_t>(c.segments);
    switch (shape) {
        case PartShape::Box: return 12;
        case PartShape::Sphere: return 2 * n + 2 * n * static_cast<std::size_t>(c.rings - 2);
        case PartShape::Cylinder: return 2 * n + 2 * (n - 2);
        case PartShape::Cone: return n + (n - 2);
        case PartShape::Capsule: return 2 * n + 2 * (n + 2 * n * static_cast<std::size_t>(c.rings - 1));
    }
    return 0;
}

float MeshBuilder::halfHeight(PartShape shape) { return shape == PartShape::Capsule ? 1.0f : 0.5f; }

}  // namespace engine
