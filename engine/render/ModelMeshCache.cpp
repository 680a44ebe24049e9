/*
 * Turns a list of model parts into a finished mesh and hands back the same one when the same list
 * comes again. get() packs the parts into a byte key and looks it up; on a miss, build() cuts the
 * parts into triangles, drops those hidden inside others and fills one buffer per detail for the
 * still parts and one for the posed parts. Shadow casters lead each buffer, so a single index
 * count marks where they end.
 */
#include "engine/render/ModelMeshCache.h"

#include <algorithm>
#include <cstring>

#include "engine/render/HiddenTriangles.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

// Copies raw bytes, so T must be trivially copyable and free of padding, or equal values could
// give different keys.
template <class T>
void append(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

MeshData shapeOf(PartShape shape, MeshDetail detail, const glm::mat4& local, const glm::vec4& color) {
    MeshData m;
    MeshBuilder::addShape(m, shape, detail, local, color);
    return m;
}

}  // namespace

// Every field has a fixed size, so parts need no separator: with a 4-byte int and packed glm
// vectors one takes 4+12+12+12+16+4+1+1 = 62 bytes, within the 64 reserved. A new field that
// alters the mesh must be appended here too, or differing models would share one mesh.
std::string ModelMeshCache::keyOf(std::span<const ModelPart> parts) {
    std::string key;
    key.reserve(parts.size() * 64);
    for (const ModelPart& p : parts) {
        append(key, static_cast<int>(p.shape));
        append(key, p.position);
        append(key, p.rotation);
        append(key, p.scale);
        append(key, p.color);
        append(key, static_cast<int>(p.role));
        append(key, p.castShadows);
        append(key, p.showFar);
    }
    return key;
}

ModelMesh ModelMeshCache::build(std::span<const ModelPart> parts) {
    ModelMesh mesh;
    mesh.layout = PoseLayout::of(parts);
    mesh.boundsCentre = mesh.layout.centre();

    for (int d = 0; d < kMeshDetailCount; ++d) {
        const auto detail = static_cast<MeshDetail>(d);
        MeshData& rigid = mesh.rigid[static_cast<std::size_t>(d)];
        // Shadow casters first, so the shadow pass draws a leading run of the same buffer. The still
        // parts all move as one, so any of them may hide another's inside.
        HiddenTriangles pieces;
        std::size_t casting = 0;  // the leading pieces that cast
        for (const bool casters : {true, false}) {
            for (const ModelPart& p : parts) {
                if (p.role != PartRole::None || p.castShadows != casters) continue;
                if (detail == MeshDetail::Low && !p.showFar) continue;
                pieces.add(shapeOf(p.shape, detail, p.localMatrix(), p.color), 0, casters);
                if (casters) ++casting;
            }
        }
        // Starts once all pieces are in, since a later piece may hide part of an earlier one.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pieces.appendVisible(i, rigid);
            // Read from the buffer because hidden triangles are left out; without casters, i + 1
            // never equals 0 and the count stays 0.
            if (i + 1 == casting) mesh.rigidCasterIndices[static_cast<std::size_t>(d)] = rigid.indices.size();
        }
    }

    float radius = 0.0f;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        const glm::mat4 m = p.localMatrix();
        const float h = MeshBuilder::halfHeight(p.shape);
        // The bits of c pick the corner: c = 5 gives (0.5, -h, 0.5).
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? h : -h, (c & 4) ? 0.5f : -0.5f);
            radius = std::max(radius, glm::distance(glm::vec3(m * glm::vec4(corner, 1.0f)), mesh.boundsCentre));
        }
        if (p.role != PartRole::None) mesh.posed.push_back({i, p.shape, m, p.color, p.castShadows, p.showFar});
    }
    for (int d = 0; d < kMeshDetailCount; ++d) {
        const auto detail = static_cast<MeshDetail>(d);
        MeshData& posed = mesh.posedMesh[static_cast<std::size_t>(d)];
        // Every pose moves the parts of one role alike (one joint, one turn), so only a part of the
        // same role may hide another's inside.
        HiddenTriangles pieces;
        std::size_t casting = 0;  // the leading pieces that cast
        std::vector<std::uint16_t> slots;
        for (const bool casters : {true, false}) {
            for (std::size_t slot = 0; slot < mesh.posed.size(); ++slot) {
                const PosedPart& p = mesh.posed[slot];
                if ((p.castShadows && p.showFar) != casters) continue;
                if (detail == MeshDetail::Low && !p.showFar) continue;
                pieces.add(shapeOf(p.shape, detail, p.local, p.color), static_cast<int>(parts[p.part].role), casters);
                // Putting casters first breaks the match between piece and slot: a non-caster
                // followed by a caster gives slots {1, 0}.
                slots.push_back(static_cast<std::uint16_t>(slot));
                if (casters) ++casting;
            }
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pieces.appendVisible(i, posed, slots[i]);
            if (i + 1 == casting) mesh.posedCasterIndices[static_cast<std::size_t>(d)] = posed.indices.size();
        }
    }
    // Swinging limbs reach a little beyond the model's resting box.
    mesh.boundsRadius = mesh.layout.animated() ? radius * 1.25f : radius;
    return mesh;
}

// References stay valid as the cache grows, because meshes_ holds pointers and nothing removes an
// entry.
const ModelMesh& ModelMeshCache::get(std::span<const ModelPart> parts) {
    std::string key = keyOf(parts);
    if (auto it = byKey_.find(key); it != byKey_.end()) return *meshes_[it->second];
    auto mesh = std::make_unique<ModelMesh>(build(parts));
    // Taken before the push, so the id equals the index that at() and byKey_ use.
    mesh->id = static_cast<std::uint32_t>(meshes_.size());
    mesh->key = key;
    byKey_.emplace(std::move(key), mesh->id);
    meshes_.push_back(std::move(mesh));
    return *meshes_.back();
}

}  // namespace engine
