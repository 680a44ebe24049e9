/*
 * Copies model meshes into GL buffers when they are first asked for and prepares them for
 * instanced drawing. The two lookups index flat tables by mesh id and detail, and a vertex array
 * name of 0 in a slot means that mesh still has to go through upload. The vertex array records the
 * per-vertex layout once, but the per-instance pointers of a still mesh are set by bind, which
 * must therefore run before its draw. GL calls are made from construction to destruction, so a
 * context must be current throughout.
 */
#include "engine/render/gl/GpuMeshes.h"

#include <cmath>
#include <cstdint>

#include "engine/render/FlatMeshPacker.h"
#include "engine/render/InstanceData.h"
#include "engine/render/ModelMesh.h"

namespace engine {

namespace {

// GL takes the offset into the bound buffer through a pointer parameter, so the byte count is
// dressed up as an address that nothing dereferences.
const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

}  // namespace

GpuMeshes::GpuMeshes() {
    // An octagon just outside the circle of radius 0.95, past which the soft disc is all but
    // clear: a quarter fewer pixels to blend than the whole square, for four more small triangles.
    MeshData disc;
    // The middle of an edge lies cos(22.5°) of the corner radius from the centre, so corners at
    // 0.95 / 0.924, about 1.028, put the edges exactly on the circle.
    const float rim = 0.95f / std::cos(3.14159265f / 8.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = 3.14159265f / 4.0f * static_cast<float>(i);
        disc.vertices.push_back({glm::vec3(rim * std::sin(a), 0, rim * std::cos(a)), glm::vec3(0, 1, 0), glm::u8vec4(255)});
    }
    // A fan around corner 0: i runs from 1 to 6, giving triangles (0,1,2) to (0,6,7), 18 indices
    // in all.
    for (std::uint32_t i = 1; i + 1 < 8; ++i) disc.indices.insert(disc.indices.end(), {0u, i, i + 1});
    disc_ = upload(disc, 0, false);
}

GpuMeshes::~GpuMeshes() {
    // Slots that were sized but never uploaded hold zeros and are passed over.
    auto release = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    for (GpuMesh& m : models_) release(m);
    for (GpuMesh& m : posed_) release(m);
    release(disc_);
}

GpuMesh GpuMeshes::upload(const MeshData& flat, std::size_t casterIndices, bool posed) {
    // Packing keeps every triangle in its place, so the casters' leading run stays where it was.
    const MeshData data = FlatMeshPacker::pack(flat);
    GpuMesh m;
    m.indices = static_cast<GLsizei>(data.indices.size());
    m.casterIndices = static_cast<GLsizei>(casterIndices);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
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
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, byteOffset(offsetof(MeshVertex, color)));
    if (posed) {
        glEnableVertexAttribArray(7);
        // Not normalised: slot 5 arrives as 5.0, which the shader turns back into an integer.
        glVertexAttribPointer(7, 1, GL_UNSIGNED_SHORT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, slot)));
    } else {
        // Advances once per instance. No pointer is set here because the instance buffer and the
        // offset are known only at bind.
        for (GLuint a = 3; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    return m;
}

const GpuMesh& GpuMeshes::model(const ModelMesh& mesh, MeshDetail detail) {
    const std::size_t i = mesh.id * kMeshDetailCount + static_cast<std::size_t>(detail);
    // Grows by whole meshes: if there were two details, id 2 would need slots 4 and 5 and the
    // table would become 6 long. Growing can move the elements, so a reference returned earlier
    // must not be kept across a call for another mesh.
    if (models_.size() <= i) models_.resize((mesh.id + 1) * kMeshDetailCount);
    GpuMesh& m = models_[i];
    if (!m.vao) {
        const auto d = static_cast<std::size_t>(detail);
        m = upload(mesh.rigid[d], mesh.rigidCasterIndices[d], false);
    }
    return m;
}

const GpuMesh& GpuMeshes::posed(const ModelMesh& mesh, MeshDetail detail) {
    const std::size_t i = mesh.id * kMeshDetailCount + static_cast<std::size_t>(detail);
    if (posed_.size() <= i) posed_.resize((mesh.id + 1) * kMeshDetailCount);
    GpuMesh& m = posed_[i];
    if (!m.vao) {
        const auto d = static_cast<std::size_t>(detail);
        m = upload(mesh.posedMesh[d], mesh.posedCasterIndices[d], true);
    }
    return m;
}

void GpuMeshes::bind(const GpuMesh& mesh, GLuint instanceBuffer, std::size_t firstInstance) {
    glBindVertexArray(mesh.vao);
    // Each pointer call below captures the buffer bound here, and the vertex array keeps the
    // result until the next bind of the same mesh, so the draw must follow its own bind.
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
