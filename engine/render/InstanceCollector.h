#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/InstanceGroup.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/ModelPose.h"
#include "engine/render/SunShadeGrid.h"

namespace engine {

class Model;
class ModelSystem;
class SceneObject;

// Gathers the frame's models into instance groups: per model mesh, one group for the parts that do
// not move and one for its posed parts, in which a model's copy is a run of one matrix per posed
// part; so 500 characters of ten kinds cost a few dozen groups and 500 copies, not thousands. Culls
// against the camera and the sun's shadow volume, poses what is seen and picks the low detail for
// far models; shadows always use the low detail. Keeps its memory between frames.
class InstanceCollector {
public:
    // What to gather for.
    struct View {
        Frustum camera;                   // what the camera sees
        const Frustum* shadow = nullptr;  // what casts into the shadow map; null for no shadow pass
        glm::vec3 eye{0.0f};              // camera position, for picking detail
        float lowDetailRatio = 0.06f;     // low detail when bounding radius / distance falls below this
        glm::vec3 toSun{0.0f, 1.0f, 0.0f};  // unit, toward the sun, for posedInSun()
    };

    // Copies of one mesh at one detail, seen by the camera, of models marked `showThrough`.
    struct ShowThrough {
        std::uint32_t meshId = 0;
        MeshDetail detail = MeshDetail::Full;
        bool posed = false;                  // posed parts: a copy is one entry per posed part, as in posed()
        std::vector<InstanceData> instances;
    };

    // Clears the groups and gathers every running model of `models`.
    void collect(ModelSystem& models, const View& view);
    // Clears the groups and gathers only the models at or below `root` (portraits).
    void collectUnder(ModelSystem& models, const SceneObject& root, const View& view);

    // The rigid parts of model mesh `meshId` at `detail`; empty if none this frame.
    const InstanceGroup& rigid(std::uint32_t meshId, MeshDetail detail) const;
    // The posed parts of model mesh `meshId` at `detail`: each copy is `posed.size()` entries in a
    // row, the part-to-world matrix of each posed part in its order (the part's own placement is in
    // the mesh), tint unused; the group's runs count entries.
    const InstanceGroup& posed(std::uint32_t meshId, MeshDetail detail) const;
    // The posed parts of far copies of model mesh `meshId` (low detail) that no shadow caster's
    // shadow can reach (SunShadeGrid), so they are drawn without looking the shadow map up; only
    // with a shadow pass. Camera pass only; laid out as posed().
    const InstanceGroup& posedInSun(std::uint32_t meshId) const;
    // Round ground shadows under the models that ask for one: a unit disc (x, z in -1..1) placed on
    // the ground (y = 0) and sized per copy; the tint's alpha is its darkness, lighter when lifted.
    const InstanceGroup& groundShadows() const { return blobs_; }
    // The seen models marked to show through, again, at the detail and pose of their camera copies.
    std::span<const ShowThrough> showThrough() const { return {through_.data(), throughCount_}; }
    std::size_t meshGroups() const { return rigid_.size() / kMeshDetailCount; }  // model meshes known
    std::size_t modelsSeen() const { return seen_; }     // models in the camera's view this frame
    std::size_t modelsCulled() const { return culled_; } // models in neither view

private:
    struct Bins {
        std::vector<InstanceData> viewOnly, both, shadowOnly;
    };
    void begin(ModelSystem& models);
    void grow(std::size_t meshes);
    void gather(Model& model, const View& view);
    // Marks where this frame's shadow casters may shade.
    void findCasters(ModelSystem& models, const View& view);
    void finish();
    // The show-through group of `meshId` at `detail`, added this frame if it was not there yet.
    std::vector<InstanceData>& throughGroup(std::uint32_t meshId, MeshDetail detail, bool posed);

    std::vector<InstanceGroup> rigid_;  // by mesh id × detail
    std::vector<Bins> rigidBins_;
    std::vector<InstanceGroup> posed_;  // by mesh id × detail
    std::vector<Bins> posedBins_;
    std::vector<InstanceGroup> inSun_;  // by mesh id
    std::vector<Bins> inSunBins_;
    SunShadeGrid shade_;  // this frame's casters
    InstanceGroup blobs_;  // camera pass only
    std::vector<ShowThrough> through_;  // the first throughCount_ are this frame's; the rest keep their memory
    std::size_t throughCount_ = 0;
    ModelPose pose_;  // scratch
    std::size_t seen_ = 0, culled_ = 0;
};

}  // namespace engine
