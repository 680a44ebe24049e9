#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/MeshData.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/PartShape.h"
#include "engine/render/gl/GpuMesh.h"

namespace engine {

struct ModelMesh;

// GPU copies of the model meshes and the unit shapes. Each is uploaded once, the first time it is
// drawn; nothing is re-sent afterwards.
class GpuMeshes {
public:
    GpuMeshes();  // uploads the unit shapes
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The still parts of `mesh` at `detail`, uploaded on first use.
    const GpuMesh& model(const ModelMesh& mesh, MeshDetail detail);
    // A unit shape in white at `detail`.
    const GpuMesh& shape(PartShape shape, MeshDetail detail) const;
    // A flat square from -1 to 1 in x and z at y = 0, facing up: the ground shadows' disc.
    const GpuMesh& groundQuad() const { return quad_; }
    // Binds `mesh` for drawing instances starting at `firstInstance` of `instanceBuffer`.
    static void bind(const GpuMesh& mesh, GLuint instanceBuffer, std::size_t firstInstance);

private:
    static GpuMesh upload(const MeshData& data, std::size_t casterIndices);

    std::vector<GpuMesh> models_;  // by model mesh id × detail; vao 0 until uploaded
    std::array<GpuMesh, 5 * kMeshDetailCount> shapes_{};
    GpuMesh quad_;
};

}  // namespace engine
