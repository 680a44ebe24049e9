// Packed meshes keep every triangle where it was, wound the same way, with the face's own normal
// and colour on the corner the shaders read flat (the last), over far fewer corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/FlatMeshPacker.h"
#include "engine/render/MeshBuilder.h"

namespace {

using engine::FlatMeshPacker;
using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshDetail;
using engine::MeshVertex;
using engine::PartShape;

// A triangle as its three positions starting from the lowest, so a turned corner list compares
// equal and a flipped winding does not; with the face's normal and colour.
using Corners = std::array<std::tuple<float, float, float>, 3>;
struct Triangle {
    Corners corners;
    glm::vec3 normal;
    glm::u8vec4 color;
    bool operator<(const Triangle& o) const { return corners < o.corners; }
};

std::tuple<float, float, float> asTuple(const glm::vec3& p) { return {p.x, p.y, p.z}; }

// The triangles of `m`, the face's light taken from corner `lightCorner` (0..2) of each.
std::multiset<Triangle> trianglesOf(const MeshData& m, int lightCorner) {
    std::multiset<Triangle> out;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Corners c{asTuple(m.vertices[m.indices[i]].position), asTuple(m.vertices[m.indices[i + 1]].position),
                  asTuple(m.vertices[m.indices[i + 2]].position)};
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        const MeshVertex& light = m.vertices[m.indices[i + static_cast<std::size_t>(lightCorner)]];
        out.insert({c, light.normal, light.color});
    }
    return out;
}

void expectSameTriangles(const MeshData& flat, const MeshData& packed, const std::string& what) {
    ASSERT_EQ(packed.indices.size(), flat.indices.size()) << what;
    for (std::uint32_t i : packed.indices) ASSERT_LT(i, packed.vertices.size()) << what;
    const auto before = trianglesOf(flat, 0);  // every corner of a flat face carries its light
    const auto after = trianglesOf(packed, 2);
    ASSERT_EQ(before.size(), after.size()) << what;
    auto a = before.begin();
    auto b = after.begin();
    for (; a != before.end(); ++a, ++b) {
        ASSERT_EQ(a->corners, b->corners) << what << ": a triangle moved or turned over";
        EXPECT_EQ(a->normal, b->normal) << what << ": the last corner does not carry the face's normal";
        EXPECT_EQ(a->color, b->color) << what << ": the last corner does not carry the face's colour";
    }
}

TEST(FlatMeshPacker, EveryShapeKeepsItsTrianglesAndLightOnFarFewerCorners) {
    for (PartShape shape : {PartShape::Box, PartShape::Sphere, PartShape::Cylinder, PartShape::Cone, PartShape::Capsule}) {
        for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
            const std::string what = std::string(engine::EnumNames<PartShape>::names[static_cast<int>(shape)]) +
                                     (detail == MeshDetail::Full ? " full" : " low");
            const MeshData flat = MeshBuilder::unitShape(shape, detail);
            const MeshData packed = FlatMeshPacker::pack(flat);
            expectSameTriangles(flat, packed, what);
            EXPECT_LE(packed.vertices.size(), flat.vertices.size() / 2) << what;
        }
    }
    // Six faces over eight corners: each face can have a corner of its own, so nothing is copied.
    EXPECT_EQ(FlatMeshPacker::pack(MeshBuilder::unitShape(PartShape::Box, MeshDetail::Low)).vertices.size(), 8u);
}

TEST(FlatMeshPacker, PartsThatTouchKeepTheirOwnColoursAndMirroredPartsTheirWinding) {
    // A post with a rail whose end lies flush on its side, a cap of another colour sitting exactly on
    // its top (corners in common), and a mirrored copy: welded corners must not mix up the faces.
    MeshData flat;
    MeshBuilder::addShape(flat, PartShape::Box, MeshDetail::Low,
                          glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.5f, 0}), {0.2f, 1.0f, 0.2f}), {0.5f, 0.3f, 0.2f, 1});
    MeshBuilder::addShape(flat, PartShape::Box, MeshDetail::Low,
                          glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.05f, 0}), {0.2f, 0.1f, 0.2f}), {0.3f, 0.2f, 0.1f, 1});
    MeshBuilder::addShape(flat, PartShape::Box, MeshDetail::Low,
                          glm::scale(glm::translate(glm::mat4(1.0f), {1.1f, 0.6f, 0}), {2.0f, 0.1f, 0.05f}), {1, 1, 1, 1});
    MeshBuilder::addShape(flat, PartShape::Sphere, MeshDetail::Low,
                          glm::scale(glm::translate(glm::mat4(1.0f), {-1, 0.5f, 0}), {-0.6f, 0.4f, 0.8f}), {0, 1, 0, 1});
    const MeshData packed = FlatMeshPacker::pack(flat);
    expectSameTriangles(flat, packed, "post, cap, rail and mirrored ball");
    EXPECT_LT(packed.vertices.size(), flat.vertices.size() / 2);
}

TEST(FlatMeshPacker, AnEmptyMeshStaysEmpty) {
    const MeshData packed = FlatMeshPacker::pack(MeshData{});
    EXPECT_TRUE(packed.vertices.empty());
    EXPECT_TRUE(packed.indices.empty());
}

}  // namespace
