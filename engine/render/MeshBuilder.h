#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/PartShape.h"

namespace engine {

// Cuts the part shapes into flat-shaded triangles on the CPU, with few triangles each: a sphere has
// 64 (24 at low detail), a cylinder 10 sides (6), and at low detail a thin box (its two shorter
// sides under 0.35 of its length: a leg, a post, a rail) is a three-sided prism of 8 instead of 12.
class MeshBuilder {
public:
    // Appends `shape` at scale 1, moved by `local` into the mesh's space and painted `color`.
    // Face normals are taken after the move, so stretched and mirrored parts still light correctly.
    static void addShape(MeshData& out, PartShape shape, MeshDetail detail, const glm::mat4& local,
                         const glm::vec4& color);
    // A unit shape on its own, in white (the renderer tints it per instance).
    static MeshData unitShape(PartShape shape, MeshDetail detail);
    // Triangles addShape adds for that shape and detail, placed at unit size (a thin box has fewer).
    static std::size_t triangleCount(PartShape shape, MeshDetail detail);
    // Half the shape's height along its own y at scale 1: where a limb hangs from.
    static float halfHeight(PartShape shape);
};

}  // namespace engine
