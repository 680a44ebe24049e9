#pragma once

#include <cstddef>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/MeshData.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/gl/GpuMesh.h"

namespace engine {

struct ModelMesh;

// GPU copies of the model meshes, still and posed. Each is uploaded once, the first time it is
// drawn; nothing is re-sent afterwards.
class GpuMeshes {
public:
    GpuMeshes();  // uploads the ground shadows' octagon
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The still parts of `mesh` at `detail`, uploaded on first use.
    const GpuMesh& model(const ModelMesh& mesh, MeshDetail detail);
    // The posed parts of `mesh` at `detail`, uploaded on first use; attribute 7 is each corner's slot.
    const GpuMesh& posed(const ModelMesh& mesh, MeshDetail detail);
    // A flat octagon within -1..1 in x and z at y = 0, facing up, holding the circle of radius
    // 0.95: the ground shadows' disc.
    const GpuMesh& groundDisc() const { return disc_; }
    // Binds `mesh` for drawing instances starting at `firstInstance` of `instanceBuffer`.
    static void bind(const GpuMesh& mesh, GLuint instanceBuffer, std::size_t firstInstance);

private:
    // Packs `flat` (FlatMeshPacker) and uploads it; the first `casterIndices` indices cast shadows.
    // Still meshes read matrix rows and tint per instance; posed ones a slot per corner instead.
    static GpuMesh upload(const MeshData& flat, std::size_t casterIndices, bool posed);

    std::vector<GpuMesh> models_;  // by model mesh id × detail; vao 0 until uploaded
    std::vector<GpuMesh> posed_;   // the same for posed parts
    GpuMesh disc_;
};

}  // namespace engine
