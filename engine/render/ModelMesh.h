#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/PosedPart.h"
#include "engine/render/PoseLayout.h"

namespace engine {

// What one model description turns into, built once and shared by every model that has the same
// parts: the parts without a role merged into one mesh per detail (the low one without the parts
// not shown far away), the posed parts listed and merged into a second mesh per detail whose
// corners say which posed part moves them (so a whole character is one copy, each part moved by its
// own matrix), how it poses, and a ball that holds it in any pose. The shadow map is drawn from the
// low detail.
struct ModelMesh {
    std::uint32_t id = 0;                                // its number in the cache, counting from 0
    std::string key;                                     // the description it was built from
    std::array<MeshData, kMeshDetailCount> rigid;        // parts without a role, shadow casters first
    std::array<std::size_t, kMeshDetailCount> rigidCasterIndices{};  // leading indices of rigid[d] that cast shadows
    std::vector<PosedPart> posed;                        // parts with a role, in description order
    std::array<MeshData, kMeshDetailCount> posedMesh;    // those parts at rest, slot = place in `posed`; casters first
    std::array<std::size_t, kMeshDetailCount> posedCasterIndices{};  // leading indices of posedMesh[d] that cast
    PoseLayout layout;                                   // roles and joints
    glm::vec3 boundsCentre{0.0f};                        // model space
    float boundsRadius = 0.0f;                           // metres at scale 1
};

}  // namespace engine
