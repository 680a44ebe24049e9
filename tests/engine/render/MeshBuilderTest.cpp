// Shapes cut into few flat triangles whose normals point out of the solid, however it is placed.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/scene/Angles.h"

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshDetail;
using engine::PartShape;

// The exact number of triangles expected for a shape at one detail. A change in how a shape is cut
// has to be matched in the table below.
struct ShapeCase {
    PartShape shape;
    MeshDetail detail;
    std::size_t triangles;
};

// A box has six faces of two triangles at either detail; the other shapes lose triangles at the
// low one.
const ShapeCase kShapes[] = {
    {PartShape::Box, MeshDetail::Full, 12},      {PartShape::Box, MeshDetail::Low, 12},
    {PartShape::Sphere, MeshDetail::Full, 64},   {PartShape::Sphere, MeshDetail::Low, 24},
    {PartShape::Cylinder, MeshDetail::Full, 36}, {PartShape::Cylinder, MeshDetail::Low, 20},
    {PartShape::Cone, MeshDetail::Full, 18},     {PartShape::Cone, MeshDetail::Low, 10},
    {PartShape::Capsule, MeshDetail::Full, 64},  {PartShape::Capsule, MeshDetail::Low, 24},
};

// Every triangle: one normal on all three corners, unit length, equal to the winding's cross
// product, pointing away from `centre`, with some area.
void expectFlatAndOutward(const MeshData& m, const glm::vec3& centre, const std::string& what) {
    // The loop below reads three indices at a time, so a leftover one or two would run it past the
    // end.
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (std::uint32_t index : m.indices) ASSERT_LT(index, m.vertices.size()) << what;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        // Checked before normalising, since a cross product of zero length has no direction to
        // compare with.
        ASSERT_GT(glm::length(cross), 1e-6f) << what << " triangle " << i / 3 << " has no area";
        const glm::vec3 expected = glm::normalize(cross);
        EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f) << what;
        EXPECT_EQ(a.normal, b.normal) << what;
        EXPECT_EQ(a.normal, c.normal) << what;
        // Both are unit vectors, so 0.999 allows about 2.5 degrees between the stored normal and
        // the winding.
        EXPECT_GT(glm::dot(a.normal, expected), 0.999f) << what << " triangle " << i / 3;
        const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
        // Works only for a convex solid with `centre` inside it, so callers pass one part at a
        // time, never a merged model.
        EXPECT_GT(glm::dot(a.normal, middle - centre), 0.0f) << what << " triangle " << i / 3 << " faces inward";
    }
}

// Unit shapes are centred on the origin, which is why the origin serves as the centre for the
// outward check.
TEST(MeshBuilder, EachShapeHasFewFlatOutwardTrianglesWithinItsSize) {
    for (const ShapeCase& c : kShapes) {
        const std::string what = std::string(engine::EnumNames<PartShape>::names[static_cast<int>(c.shape)]) +
                                 (c.detail == MeshDetail::Full ? " full" : " low");
        const MeshData m = MeshBuilder::unitShape(c.shape, c.detail);
        EXPECT_EQ(m.triangleCount(), c.triangles) << what;
        // The count that can be asked for without building a mesh has to agree with the mesh that
        // is built.
        EXPECT_EQ(MeshBuilder::triangleCount(c.shape, c.detail), c.triangles) << what;
        expectFlatAndOutward(m, glm::vec3(0.0f), what);

        // Starts inside out, so the first corner sets both ends.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const float h = MeshBuilder::halfHeight(c.shape);
        EXPECT_NEAR(hi.y, h, 1e-5f) << what;
        EXPECT_NEAR(lo.y, -h, 1e-5f) << what;
        // About 0.577: the corners of a hexagon drawn around a circle of radius 0.5 lie that far
        // out, so a coarse round shape may reach past its nominal size by this much.
        EXPECT_LE(hi.x, 0.5f / std::cos(3.14159265f / 6) + 1e-5f) << what;
        EXPECT_GE(lo.z, -0.5f - 1e-5f) << what;
        EXPECT_GT(hi.x, 0.4f) << what << " is as wide as its size says";
        // A flat quad needs four corners for six indices, so sharing shows as fewer corners than
        // indices. The cone is not held to this.
        if (c.shape != PartShape::Cone) {
            EXPECT_LT(m.vertices.size(), m.indices.size()) << what << ": flat quads share their corners";
        }
    }
}

// Uneven scale bends normals that are merely multiplied by the matrix, and a negative scale on one
// axis reverses the winding. The placements provoke both.
TEST(MeshBuilder, StretchedTurnedAndMirroredPartsKeepOutwardNormalsAndColour) {
    struct Placement {
        const char* name;
        glm::vec3 position, euler, scale;
    };
    const Placement placements[] = {
        {"ground slab", {0, -0.05f, 0}, {0, 0, 0}, {200, 0.1f, 200}},
        {"leaning post", {3, 1, -2}, {20, 45, 10}, {0.2f, 2.0f, 0.2f}},
        {"mirrored", {0, 0, 0}, {0, 30, 0}, {-1.0f, 0.5f, 2.0f}},
    };
    for (const Placement& p : placements) {
        // The scale is multiplied on last, so it acts first, along the part's own axes, before the
        // turn and the move.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), p.position) *
                          glm::mat4_cast(engine::angles::fromEuler(p.euler));
        local = glm::scale(local, p.scale);
        for (PartShape shape : {PartShape::Box, PartShape::Sphere, PartShape::Cylinder, PartShape::Cone, PartShape::Capsule}) {
            MeshData m;
            MeshBuilder::addShape(m, shape, MeshDetail::Full, local, {1.0f, 0.5f, 0.0f, 1.0f});
            expectFlatAndOutward(m, p.position, p.name);
            // Half of 255 is 127.5, which has to round up to 128, not be cut to 127.
            EXPECT_EQ(m.vertices.front().color, glm::u8vec4(255, 128, 0, 255));
        }
    }
    // The ground slab's top is lit as a floor, not as a slope.
    MeshData slab;
    MeshBuilder::addShape(slab, PartShape::Box, MeshDetail::Full,
                          glm::scale(glm::mat4(1.0f), glm::vec3(200, 0.1f, 200)), glm::vec4(1.0f));
    int up = 0;
    // Counts corners, not triangles: two triangles of three corners make 6. The comparison is
    // exact, so even a slightly tilted normal would not count.
    for (std::uint32_t i : slab.indices) up += slab.vertices[i].normal == glm::vec3(0, 1, 0);
    EXPECT_EQ(up, 6) << "two triangles face straight up";
}

// Low detail may swap a box for a prism only if it is thin in two directions. Such a prism has
// three sides of two triangles and two ends of one: 8 instead of 12.
TEST(MeshBuilder, ThinBoxesFarAwayAreThreeSidedPrismsJustAsLong) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        std::size_t lowTriangles;
    };
    // The mirrored post has a negative z, so thinness has to be judged by absolute size. The head
    // is nearly a cube and the plank thin in one direction only, so both stay boxes.
    const Case cases[] = {
        {"leg", {0.14f, 0.5f, 0.14f}, 8},
        {"rail", {1.9f, 0.14f, 0.07f}, 8},
        {"mirrored post", {0.2f, 1.1f, -0.2f}, 8},
        {"head", {0.34f, 0.34f, 0.38f}, 12},
        {"plank, thin one way only", {1.0f, 0.05f, 0.5f}, 12},
    };
    for (const Case& c : cases) {
        const glm::mat4 local = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {1, 2, 3}), 0.4f, {0, 1, 0}), c.scale);
        MeshData low, full;
        MeshBuilder::addShape(low, PartShape::Box, MeshDetail::Low, local, glm::vec4(1.0f));
        MeshBuilder::addShape(full, PartShape::Box, MeshDetail::Full, local, glm::vec4(1.0f));
        EXPECT_EQ(low.triangleCount(), c.lowTriangles) << c.name;
        // Full detail keeps the whole box, however thin.
        EXPECT_EQ(full.triangleCount(), 12u) << c.name << " near by";
        expectFlatAndOutward(low, {1, 2, 3}, c.name);
        // Along the long axis it ends where the box ends.
        const glm::vec3 axis = glm::normalize(glm::vec3(local[c.scale.x > c.scale.y ? 0 : 1]));
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : low.vertices) {
            // How far the corner lies from the part's centre, measured along the axis.
            const float t = glm::dot(v.position - glm::vec3(1, 2, 3), axis);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        // Only x and y are compared. The head is longest in z (0.38), so it is measured along y
        // instead, 0.17 either way, which holds because it stays a box.
        const float half = 0.5f * std::max(std::abs(c.scale.x), std::abs(c.scale.y));
        EXPECT_NEAR(hi, half, 1e-4f) << c.name;
        EXPECT_NEAR(lo, -half, 1e-4f) << c.name;
    }
}

}  // namespace
