#include "engine/render/InstanceCollector.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Model.h"
#include "engine/render/ModelSystem.h"
#include "engine/render/PoseAnimator.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

const InstanceGroup kEmpty{};

float largestScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void moveInto(InstanceGroup& g, std::vector<InstanceData>& viewOnly, std::vector<InstanceData>& both,
              std::vector<InstanceData>& shadowOnly) {
    g.instances.clear();
    g.instances.insert(g.instances.end(), viewOnly.begin(), viewOnly.end());
    g.shadowBegin = g.instances.size();
    g.instances.insert(g.instances.end(), both.begin(), both.end());
    g.viewEnd = g.instances.size();
    g.instances.insert(g.instances.end(), shadowOnly.begin(), shadowOnly.end());
    viewOnly.clear();
    both.clear();
    shadowOnly.clear();
}

}  // namespace

const InstanceGroup& InstanceCollector::rigid(std::uint32_t meshId, MeshDetail detail) const {
    const std::size_t i = meshId * kMeshDetailCount + static_cast<std::size_t>(detail);
    return i < rigid_.size() ? rigid_[i] : kEmpty;
}

const InstanceGroup& InstanceCollector::posedInSun(std::uint32_t meshId) const {
    return meshId < inSun_.size() ? inSun_[meshId] : kEmpty;
}

const InstanceGroup& InstanceCollector::posed(std::uint32_t meshId, MeshDetail detail) const {
    const std::size_t i = meshId * kMeshDetailCount + static_cast<std::size_t>(detail);
    return i < posed_.size() ? posed_[i] : kEmpty;
}

void InstanceCollector::begin(ModelSystem& models) {
    seen_ = culled_ = 0;
    blobs_.instances.clear();
    throughCount_ = 0;
    grow(models.cache().size());
}

void InstanceCollector::grow(std::size_t meshes) {
    // Meshes are only ever added to the cache, so the groups grow with it and never shrink.
    const std::size_t groups = meshes * kMeshDetailCount;
    if (rigid_.size() < groups) {
        rigid_.resize(groups);
        rigidBins_.resize(groups);
        posed_.resize(groups);
        posedBins_.resize(groups);
        inSun_.resize(meshes);
        inSunBins_.resize(meshes);
    }
}

void InstanceCollector::collect(ModelSystem& models, const View& view) {
    begin(models);
    findCasters(models, view);
    for (Model* m : models.models()) gather(*m, view);
    finish();
}

void InstanceCollector::findCasters(ModelSystem& models, const View& view) {
    shade_.reset(view.toSun);
    if (!view.shadow) return;
    const std::size_t low = static_cast<std::size_t>(MeshDetail::Low);
    for (Model* m : models.models()) {
        if (!m->castShadows) continue;
        const ModelMesh& mesh = m->mesh();
        if (mesh.rigidCasterIndices[low] == 0 && mesh.posedCasterIndices[low] == 0) continue;
        const glm::mat4 world = m->transform().localToWorld();
        const glm::vec3 centre(world * glm::vec4(mesh.boundsCentre, 1.0f));
        const float radius = mesh.boundsRadius * largestScale(world);
        if (!view.shadow->intersectsSphere(centre, radius)) continue;
        if (mesh.posedCasterIndices[low] > 0) {
            shade_.addCaster(centre - glm::vec3(radius), centre + glm::vec3(radius));  // in any pose
            continue;
        }
        // Part by part: a merged scattering of small props or a long row of posts would shade a
        // whole field by its box.
        for (const ModelPart& part : m->parts) {
            if (!part.castShadows || !part.showFar || part.role != PartRole::None) continue;
            // At scale 1 a part fills a 1 m cube, the capsule twice as tall.
            const glm::vec3 half(0.5f, part.shape == PartShape::Capsule ? 1.0f : 0.5f, 0.5f);
            const glm::mat4 place = world * part.localMatrix();
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 c((corner & 1 ? 1.0f : -1.0f) * half.x, (corner & 2 ? 1.0f : -1.0f) * half.y,
                                  (corner & 4 ? 1.0f : -1.0f) * half.z);
                const glm::vec3 w(place * glm::vec4(c, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            shade_.addCaster(lo, hi);
        }
    }
}

void InstanceCollector::collectUnder(ModelSystem& models, const SceneObject& root, const View& view) {
    begin(models);
    for (Model* m : root.getComponentsInChildren<Model>(true)) gather(*m, view);
    finish();
}

void InstanceCollector::gather(Model& model, const View& view) {
    const ModelMesh& mesh = model.mesh();
    grow(mesh.id + 1);  // a model seen for the first time may have just built its mesh

    const glm::mat4 world = model.transform().localToWorld();
    const glm::vec3 centre(world * glm::vec4(mesh.boundsCentre, 1.0f));
    const float radius = mesh.boundsRadius * largestScale(world);
    const bool inView = view.camera.intersectsSphere(centre, radius);
    const bool casts = model.castShadows && view.shadow && view.shadow->intersectsSphere(centre, radius);
    if (!inView && !casts) {
        ++culled_;
        return;
    }
    if (inView) ++seen_;
    if (inView && model.groundShadow > 0.0f) {
        // Lifted models (one carried high above the ground) cast a smaller, fainter shadow.
        const glm::vec3 at(world[3]);
        const float lift = std::max(at.y, 0.0f);
        const float size = model.groundShadow / (1.0f + 0.25f * lift);
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at.x, 0.0f, at.z)), glm::vec3(size, 1, size));
        blobs_.instances.push_back(InstanceData::of(m, glm::vec4(1, 1, 1, std::clamp(1.0f - lift / 6.0f, 0.25f, 1.0f))));
    }

    const float distance = glm::distance(centre, view.eye);
    const MeshDetail detail = radius < distance * view.lowDetailRatio ? MeshDetail::Low : MeshDetail::Full;

    glm::mat4 rootMatrix = world;
    const bool posed = mesh.layout.animated();
    if (posed) {
        float seconds = 0.0f;
        const PoseAnimator::Pose p = model.currentPose(seconds);
        PoseAnimator::evaluate(mesh.layout, p, seconds, pose_);
        rootMatrix = world * pose_.root.matrix();
    }

    // The camera's copy goes to the group of its detail; the shadow's to the low group. A low copy
    // seen by both passes is stored once, in the run both draw. A posed copy is one entry per part.
    const auto d = static_cast<std::size_t>(detail);
    const std::size_t low = static_cast<std::size_t>(MeshDetail::Low);
    const std::size_t base = mesh.id * kMeshDetailCount;
    // Far characters in the open: nothing can shade them, so the camera copy skips the shadow lookup.
    const bool inSun = inView && view.shadow && posed && detail == MeshDetail::Low && !shade_.mayShade(centre, radius);
    auto place = [&](std::vector<Bins>& bins, bool shown, bool castsHere, auto&& entries) {
        const bool toView = inView && shown;
        const bool toShadow = casts && castsHere;
        if (toView && inSun && &bins == &posedBins_) {
            entries(inSunBins_[mesh.id].viewOnly);
            if (toShadow) entries(bins[base + low].shadowOnly);
            return;
        }
        if (toView && toShadow && d == low) {
            entries(bins[base + low].both);
            return;
        }
        if (toView) entries(bins[base + d].viewOnly);
        if (toShadow) entries(bins[base + low].shadowOnly);
    };

    if (!mesh.rigid[0].indices.empty()) {
        place(rigidBins_, !mesh.rigid[d].indices.empty(), mesh.rigidCasterIndices[low] > 0,
              [&](std::vector<InstanceData>& bin) { bin.push_back(InstanceData::of(rootMatrix, glm::vec4(1.0f))); });
    }
    if (!mesh.posed.empty()) {
        place(posedBins_, !mesh.posedMesh[d].indices.empty(), mesh.posedCasterIndices[low] > 0,
              [&](std::vector<InstanceData>& bin) {
                  for (const PosedPart& part : mesh.posed) {
                      bin.push_back(InstanceData::of(world * pose_.matrices[part.part], glm::vec4(1.0f)));
                  }
              });
    }

    // Drawn again after the scene with the very matrices and detail of the camera's copy, so its
    // depth matches what the model pass left where the model is in sight.
    if (!inView || !model.showThrough) return;
    if (!mesh.rigid[d].indices.empty()) {
        throughGroup(mesh.id, detail, false).push_back(InstanceData::of(rootMatrix, glm::vec4(1.0f)));
    }
    if (!mesh.posed.empty() && !mesh.posedMesh[d].indices.empty()) {
        std::vector<InstanceData>& group = throughGroup(mesh.id, detail, true);
        for (const PosedPart& part : mesh.posed) {
            group.push_back(InstanceData::of(world * pose_.matrices[part.part], glm::vec4(1.0f)));
        }
    }
}

std::vector<InstanceData>& InstanceCollector::throughGroup(std::uint32_t meshId, MeshDetail detail, bool posed) {
    // A handful of marked models at most: a look through this frame's groups beats any index.
    for (std::size_t i = 0; i < throughCount_; ++i) {
        ShowThrough& g = through_[i];
        if (g.meshId == meshId && g.detail == detail && g.posed == posed) return g.instances;
    }
    if (throughCount_ == through_.size()) through_.emplace_back();
    ShowThrough& g = through_[throughCount_++];
    g.meshId = meshId;
    g.detail = detail;
    g.posed = posed;
    g.instances.clear();
    return g.instances;
}

void InstanceCollector::finish() {
    blobs_.viewEnd = blobs_.instances.size();
    blobs_.shadowBegin = blobs_.instances.size();
    for (std::size_t i = 0; i < rigid_.size(); ++i) {
        moveInto(rigid_[i], rigidBins_[i].viewOnly, rigidBins_[i].both, rigidBins_[i].shadowOnly);
    }
    for (std::size_t i = 0; i < posed_.size(); ++i) {
        moveInto(posed_[i], posedBins_[i].viewOnly, posedBins_[i].both, posedBins_[i].shadowOnly);
    }
    for (std::size_t i = 0; i < inSun_.size(); ++i) {
        moveInto(inSun_[i], inSunBins_[i].viewOnly, inSunBins_[i].both, inSunBins_[i].shadowOnly);
    }
}

}  // namespace engine
