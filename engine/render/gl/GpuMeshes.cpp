#include "engine/render/gl/GpuMeshes.h"

#include <cstdint>

#include "engine/render/InstanceData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelMesh.h"

namespace engine {

namespace {

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

}  // namespace

GpuMeshes::GpuMeshes() {
    for (int s = 0; s < 5; ++s) {
        for (int d = 0; d < kMeshDetailCount; ++d) {
            const MeshData m = MeshBuilder::unitShape(static_cast<PartShape>(s), static_cast<MeshDetail>(d));
            shapes_[static_cast<std::size_t>(s * kMeshDetailCount + d)] = upload(m, m.indices.size());
        }
    }
    MeshData quad;
    for (const glm::vec3& p : {glm::vec3(-1, 0, -1), glm::vec3(-1, 0, 1), glm::vec3(1, 0, 1), glm::vec3(1, 0, -1)}) {
        quad.vertices.push_back({p, glm::vec3(0, 1, 0), glm::u8vec4(255)});
    }
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad_ = upload(quad, 0);
}

GpuMeshes::~GpuMeshes() {
    auto release = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    for (GpuMesh& m : models_) release(m);
    for (GpuMesh& m : shapes_) release(m);
    release(quad_);
}

GpuMesh GpuMeshes::upload(const MeshData& data, std::size_t casterIndices) {
    GpuMesh m;
    m.indices = static_cast<GLsizei>(data.indices.size());
    m.casterIndices = static_cast<GLsizei>(casterIndices);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, byteOffset(offsetof(MeshVertex, color)));
    for (GLuint a = 3; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

const GpuMesh& GpuMeshes::model(const ModelMesh& mesh, MeshDetail detail) {
    const std::size_t i = mesh.id * kMeshDetailCount + static_cast<std::size_t>(detail);
    if (models_.size() <= i) models_.resize((mesh.id + 1) * kMeshDetailCount);
    GpuMesh& m = models_[i];
    if (!m.vao) {
        const auto d = static_cast<std::size_t>(detail);
        m = upload(mesh.rigid[d], mesh.rigidCasterIndices[d]);
    }
    return m;
}

const GpuMesh& GpuMeshes::shape(PartShape shape, MeshDetail detail) const {
    return shapes_[static_cast<std::size_t>(shape) * kMeshDetailCount + static_cast<std::size_t>(detail)];
}

void GpuMeshes::bind(const GpuMesh& mesh, GLuint instanceBuffer, std::size_t firstInstance) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GLES 3.0 has no base instance, so each draw points the instance attributes at its own run.
    const std::size_t base = firstInstance * sizeof(InstanceData);
    constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, row0)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, row1)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, row2)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + offsetof(InstanceData, tint)));
}

}  // namespace engine
