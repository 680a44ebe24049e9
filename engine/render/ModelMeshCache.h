#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/ModelMesh.h"
#include "engine/render/ModelPart.h"

namespace engine {

// Model meshes by description: three hundred models with the same parts share one mesh.
class ModelMeshCache {
public:
    // The mesh of these parts, built the first time this exact description is seen.
    const ModelMesh& get(std::span<const ModelPart> parts);
    // The mesh numbered `id` (as ModelMesh::id); ids are dense from 0 in the order they were built.
    const ModelMesh& at(std::uint32_t id) const { return *meshes_[id]; }
    std::size_t size() const { return meshes_.size(); }  // distinct descriptions built
    // The key a description is cached under: every field of every part, exactly.
    static std::string keyOf(std::span<const ModelPart> parts);
    // Builds the mesh of a description without caching it.
    static ModelMesh build(std::span<const ModelPart> parts);

private:
    std::vector<std::unique_ptr<ModelMesh>> meshes_;
    std::unordered_map<std::string, std::uint32_t> byKey_;
};

}  // namespace engine
