// Triangles buried inside another part that moves with them are left out, and what is left still
// gives every ray from outside the same nearest surface.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/HiddenTriangles.h"
#include "engine/render/MeshBuilder.h"

namespace {

using engine::HiddenTriangles;
using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshDetail;
using engine::PartShape;

// Filled by position in braces, so the order of the fields matters. Fields left off fall back to
// group 0, casting and unturned, which is how the parts of the fleece below come to move as one.
struct Solid {
    PartShape shape;
    glm::vec3 at, size;
    int group = 0;
    bool casts = true;
    float turn = 0.0f;  // degrees about y
};

// Builds a separate mesh for each solid and adds them in order, so piece i is solids[i]. If `all`
// is given, it gathers the same triangles with nothing left out, as the reference to compare
// against.
HiddenTriangles piecesOf(const std::vector<Solid>& solids, MeshDetail detail, MeshData* all = nullptr) {
    HiddenTriangles pieces;
    for (const Solid& s : solids) {
        // Applied from the right: the unit shape is stretched along its own axes, turned about y,
        // then moved, so `at` stays the centre of the turned part.
        const glm::mat4 local = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), s.at), glm::radians(s.turn), {0, 1, 0}), s.size);
        MeshData m;
        MeshBuilder::addShape(m, s.shape, detail, local, glm::vec4(1.0f));
        if (all) {
            // Read before the new corners go in: with 24 corners already there, the new part's
            // index 0 becomes 24.
            const auto base = static_cast<std::uint32_t>(all->vertices.size());
            all->vertices.insert(all->vertices.end(), m.vertices.begin(), m.vertices.end());
            for (std::uint32_t i : m.indices) all->indices.push_back(base + i);
        }
        // The mesh is moved away here, so the copy into `all` has to come first.
        pieces.add(std::move(m), s.group, s.casts);
    }
    return pieces;
}

// Distance along the ray to the nearest triangle of `m` it crosses, either side facing.
std::optional<float> nearestHit(const MeshData& m, const glm::vec3& from, const glm::vec3& dir) {
    std::optional<float> best;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        // The Möller–Trumbore test: u and v place the crossing along e1 and e2, and d says how far
        // along dir it lies. d is a distance only because the caller passes a unit vector.
        const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        // Near zero the ray runs along the triangle's plane, or the triangle has no area, and the
        // divisions below would blow up. The sign of det is not looked at, which is what lets both
        // sides count.
        if (std::abs(det) < 1e-9f) continue;
        const glm::vec3 s = from - a;
        const float u = glm::dot(s, p) / det;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(dir, q) / det;
        const float d = glm::dot(e2, q) / det;
        // Outside the triangle, or at or behind the starting point.
        if (u < 0 || v < 0 || u + v > 1 || d <= 0) continue;
        if (!best || d < *best) best = d;
    }
    return best;
}

// A woolly body of three pressed balls, a head sunk into it, a tail tuft inside and a leg reaching
// out of it, all moving as one.
const std::vector<Solid> kFleece = {
    {PartShape::Sphere, {0, 0.6f, 0}, {0.82f, 0.64f, 1.05f}},
    {PartShape::Sphere, {0, 0.8f, 0.2f}, {0.62f, 0.44f, 0.52f}},
    {PartShape::Sphere, {0, 0.8f, -0.22f}, {0.64f, 0.42f, 0.52f}},
    {PartShape::Sphere, {0, 0.8f, 0.55f}, {0.34f, 0.38f, 0.42f}},
    {PartShape::Box, {0, 0.65f, -0.3f}, {0.1f, 0.1f, 0.1f}, 0, true, 30.0f},
    {PartShape::Capsule, {0.2f, 0.3f, 0.3f}, {0.12f, 0.25f, 0.12f}},
    {PartShape::Cylinder, {-0.2f, 0.45f, 0.3f}, {0.12f, 0.6f, 0.12f}},
    {PartShape::Cone, {0, 1.0f, 0}, {0.3f, 0.3f, 0.3f}},
};

TEST(HiddenTriangles, WhatIsLeftOutIsNeverTheNearestSurfaceSeenFromOutside) {
    for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
        MeshData all, kept;
        const HiddenTriangles pieces = piecesOf(kFleece, detail, &all);
        std::size_t hidden = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // All pieces go into the one mesh, so the indices of a later piece must count on from
            // the corners already there.
            pieces.appendVisible(i, kept);
            hidden += pieces.hiddenCount(i);
        }
        // A triangle is either kept or counted as hidden; one lost or doubled would break this
        // sum.
        ASSERT_EQ(kept.triangleCount() + hidden, all.triangleCount());
        EXPECT_GT(hidden * 6, all.triangleCount()) << "a sixth or more lies buried";
        // nearestHit looks corners up unchecked, so a bad index has to end the test here.
        for (std::uint32_t i : kept.indices) ASSERT_LT(i, kept.vertices.size());

        // Rays from eyes all round the model, aimed at points inside its box.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        int hits = 0;
        for (int r = 0; r < 3000; ++r) {
            glm::vec3 eye(unit(random), unit(random), unit(random));
            // Too short a vector gives a poor direction, or none at all for zero length, so such a
            // ray is skipped.
            if (glm::length(eye) < 0.1f) continue;
            // Five units from the middle of the model, well outside its parts, which reach little
            // more than half a unit from it.
            eye = glm::normalize(eye) * 5.0f + glm::vec3(0, 0.6f, 0);
            const glm::vec3 target(0.5f * unit(random), 0.6f + 0.5f * unit(random), 0.6f * unit(random));
            const glm::vec3 dir = glm::normalize(target - eye);
            const auto before = nearestHit(all, eye, dir), after = nearestHit(kept, eye, dir);
            // A ray that hits only the full mesh went through a hole where a visible triangle was
            // dropped.
            ASSERT_EQ(before.has_value(), after.has_value()) << "ray " << r;
            if (!before) continue;
            ++hits;
            ASSERT_NEAR(*before, *after, 1e-4f) << "ray " << r << " at detail " << static_cast<int>(detail);
        }
        // Guards against a hollow pass: if nearly all rays missed, the comparisons above would
        // prove nothing.
        EXPECT_GT(hits, 1500);
    }
}

// The box's corners lie about 0.26 from the centre (0.15 times the root of 3), well within the
// ball of radius 0.5, so only group and shadow casting decide whether it is hidden.
TEST(HiddenTriangles, OnlyAPartThatMovesAlongAndIsDrawnInEveryPassHides) {
    struct Case {
        const char* what;
        int innerGroup, outerGroup;
        bool innerCasts, outerCasts;
        bool hidden;
    };
    const Case cases[] = {
        {"same group, both casting", 1, 1, true, true, true},
        {"same group, neither casting", 1, 1, false, false, true},
        {"a shadowless part inside a caster", 1, 1, false, true, true},
        {"a caster inside a shadowless part shows in the shadow map", 1, 1, true, false, false},
        {"another group moves on its own", 1, 2, true, true, false},
    };
    for (const Case& c : cases) {
        const HiddenTriangles pieces = piecesOf({{PartShape::Box, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, c.innerGroup, c.innerCasts},
                                                 {PartShape::Sphere, {0, 0, 0}, {1, 1, 1}, c.outerGroup, c.outerCasts}},
                                                MeshDetail::Low);
        // Piece 0 is the box: all 12 of its triangles go, or none.
        EXPECT_EQ(pieces.hiddenCount(0), c.hidden ? 12u : 0u) << c.what;
        EXPECT_EQ(pieces.hiddenCount(1), 0u) << c.what << ": the ball's surface is outside the box";
        MeshData kept;
        // The 5 is the slot to be written into the corners, checked below.
        pieces.appendVisible(0, kept, 5);
        EXPECT_EQ(kept.triangleCount(), c.hidden ? 0u : 12u) << c.what;
        EXPECT_EQ(kept.vertices.size(), c.hidden ? 0u : 4u * 6u) << c.what << ": only the corners kept triangles use";
        for (const auto& v : kept.vertices) EXPECT_EQ(v.slot, 5) << c.what;
    }

    // A box half out of the ball: only the triangles wholly inside go; touching faces stay.
    const HiddenTriangles half = piecesOf({{PartShape::Box, {0, 0, 0.4f}, {0.3f, 0.3f, 0.3f}},
                                           {PartShape::Box, {0, 0, 0}, {1, 1, 1}},
                                           {PartShape::Box, {0, 0.2f, 0}, {0.6f, 0.6f, 0.6f}}},
                                          MeshDetail::Full);
    // The small box spans z 0.25 to 0.55 and the big one ends at 0.5, so the four sides and the
    // front stick out and only the two triangles at 0.25 are wholly inside.
    EXPECT_EQ(half.hiddenCount(0), 2u) << "the small box's back face is inside, the rest reaches out";
    // It spans y from -0.1 to 0.5, and the big box's top is at 0.5 as well. Touching does not
    // count as inside, so the top and the sides stay.
    EXPECT_EQ(half.hiddenCount(2), 2u) << "a box flush with the big one's top loses only its bottom: its sides reach the top";
    EXPECT_EQ(half.hiddenCount(1), 0u);
}

}  // namespace
