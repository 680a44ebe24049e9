#include "engine/render/FlatMeshPacker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>

namespace engine {

namespace {

// Exact bits of a position and the part that moves it, so welding never merges corners that only
// nearly meet, nor corners of two parts that move apart.
using PositionKey = std::array<std::uint32_t, 4>;

PositionKey keyOf(const MeshVertex& v) {
    PositionKey k{};
    std::memcpy(k.data(), &v.position, sizeof(glm::vec3));
    k[3] = v.slot;
    return k;
}

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

}  // namespace

MeshData FlatMeshPacker::pack(const MeshData& flat) {
    const std::size_t triangles = flat.indices.size() / 3;
    MeshData out;
    if (triangles == 0) return out;

    // Faces: triangles joined by a shared corner of the flat mesh (a quad's two, a disc's fan).
    std::vector<std::uint32_t> parent(flat.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = findRoot(parent, flat.indices[t * 3]);
        for (int k = 1; k < 3; ++k) parent[findRoot(parent, flat.indices[t * 3 + k])] = a;
    }
    std::map<std::uint32_t, std::vector<std::size_t>> faces;  // root corner -> its triangles
    for (std::size_t t = 0; t < triangles; ++t) faces[findRoot(parent, flat.indices[t * 3])].push_back(t);

    // Shared corners: one per distinct position, in the order first met.
    std::map<PositionKey, std::uint32_t> welded;
    std::vector<std::uint32_t> cornerOf(flat.vertices.size());
    for (std::size_t v = 0; v < flat.vertices.size(); ++v) {
        auto [it, added] = welded.try_emplace(keyOf(flat.vertices[v]), static_cast<std::uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(flat.vertices[v]);
        cornerOf[v] = it->second;
    }

    // Each face needs a corner of its own that all its triangles touch.
    struct Face {
        std::vector<std::size_t> triangles;
        std::vector<std::uint32_t> choices;  // flat-mesh corners common to all its triangles
    };
    auto commonCorners = [&](const std::vector<std::size_t>& tris) {
        std::vector<std::uint32_t> common;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = flat.indices[tris[0] * 3 + static_cast<std::size_t>(k)];
            if (std::all_of(tris.begin(), tris.end(), [&](std::size_t t) {
                    return flat.indices[t * 3] == v || flat.indices[t * 3 + 1] == v || flat.indices[t * 3 + 2] == v;
                })) {
                common.push_back(v);
            }
        }
        return common;
    };
    std::vector<Face> list;
    list.reserve(faces.size());
    for (auto& [root, tris] : faces) {
        std::vector<std::uint32_t> common = commonCorners(tris);
        if (!common.empty()) {
            list.push_back({std::move(tris), std::move(common)});
            continue;
        }
        // Triangles joined in a strip with no corner common to all: each stands on its own.
        for (std::size_t t : tris) list.push_back({{t}, commonCorners({t})});
    }
    // Faces to corners of their own: a matching, grown one face at a time along augmenting paths,
    // so a face whose choices are all taken can move a neighbour to another of its corners.
    const std::size_t shared = out.vertices.size();
    std::vector<std::int64_t> ownerOf(shared, -1);  // face holding each shared corner
    std::vector<std::int64_t> cornerOfFace(list.size(), -1);
    std::vector<std::size_t> seen(shared, 0);
    std::size_t round = 0;
    auto claim = [&](auto& self, std::size_t face) -> bool {
        for (std::uint32_t v : list[face].choices) {
            const std::uint32_t c = cornerOf[v];
            if (seen[c] == round) continue;
            seen[c] = round;
            if (ownerOf[c] < 0 || self(self, static_cast<std::size_t>(ownerOf[c]))) {
                ownerOf[c] = static_cast<std::int64_t>(face);
                cornerOfFace[face] = v;
                return true;
            }
        }
        return false;
    };
    for (std::size_t f = 0; f < list.size(); ++f) {
        ++round;
        claim(claim, f);
    }

    out.indices.resize(flat.indices.size());
    for (std::size_t f = 0; f < list.size(); ++f) {
        const Face& face = list[f];
        std::uint32_t flatCorner = face.choices[0];
        std::uint32_t own = 0;
        if (cornerOfFace[f] >= 0) {
            flatCorner = static_cast<std::uint32_t>(cornerOfFace[f]);
            own = cornerOf[flatCorner];
        } else {
            // No corner left for this face: it gets a copy of one.
            own = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.push_back(flat.vertices[flatCorner]);
        }
        out.vertices[own] = flat.vertices[flatCorner];  // the face's normal and colour
        for (std::size_t t : face.triangles) {
            // Turning the corner list keeps the winding; the face's own corner goes last.
            std::array<std::uint32_t, 3> tri{flat.indices[t * 3], flat.indices[t * 3 + 1], flat.indices[t * 3 + 2]};
            while (tri[2] != flatCorner) std::rotate(tri.begin(), tri.begin() + 1, tri.end());
            for (std::size_t k = 0; k < 3; ++k) out.indices[t * 3 + k] = tri[k] == flatCorner ? own : cornerOf[tri[k]];
        }
    }
    return out;
}

}  // namespace engine
