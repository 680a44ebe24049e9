#include "engine/render/HiddenTriangles.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// A corner counts as inside only this far behind every face (metres): a triangle lying on the other
// part's surface, or a hair under it where the depth test could go either way, stays.
constexpr float kInsideBy = 1e-3f;

bool inside(const std::vector<glm::vec4>& planes, const glm::vec3& p) {
    return !planes.empty() &&
           std::all_of(planes.begin(), planes.end(), [&](const glm::vec4& f) { return glm::dot(glm::vec3(f), p) - f.w < -kInsideBy; });
}

}  // namespace

void HiddenTriangles::add(MeshData part, int group, bool casts) {
    Piece piece;
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const glm::vec3& a = part.vertices[part.indices[t]].position;
        const glm::vec3& b = part.vertices[part.indices[t + 1]].position;
        const glm::vec3& c = part.vertices[part.indices[t + 2]].position;
        const glm::vec3 cross = glm::cross(b - a, c - a);
        const float length = glm::length(cross);
        if (length <= 0.0f) continue;  // a sliver bounds nothing
        const glm::vec3 n = cross / length;
        piece.planes.emplace_back(n, glm::dot(n, a));
    }
    piece.mesh = std::move(part);
    piece.group = group;
    piece.casts = casts;
    pieces_.push_back(std::move(piece));
}

bool HiddenTriangles::hidden(std::size_t i, std::size_t t) const {
    const Piece& piece = pieces_[i];
    for (std::size_t j = 0; j < pieces_.size(); ++j) {
        const Piece& other = pieces_[j];
        // A caster's inside shows in the shadow map unless what covers it is drawn there too.
        if (j == i || other.group != piece.group || (piece.casts && !other.casts)) continue;
        if (std::all_of(piece.mesh.indices.begin() + static_cast<std::ptrdiff_t>(t),
                        piece.mesh.indices.begin() + static_cast<std::ptrdiff_t>(t + 3),
                        [&](std::uint32_t v) { return inside(other.planes, piece.mesh.vertices[v].position); })) {
            return true;
        }
    }
    return false;
}

void HiddenTriangles::appendVisible(std::size_t part, MeshData& out, std::uint16_t slot) const {
    const MeshData& mesh = pieces_[part].mesh;
    // Corners are copied only when a kept triangle uses them, and once each, so quads keep sharing.
    std::unordered_map<std::uint32_t, std::uint32_t> moved;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        if (hidden(part, t)) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.indices[t + k];
            auto [it, added] = moved.try_emplace(v, static_cast<std::uint32_t>(out.vertices.size()));
            if (added) {
                out.vertices.push_back(mesh.vertices[v]);
                out.vertices.back().slot = slot;
            }
            out.indices.push_back(it->second);
        }
    }
}

std::size_t HiddenTriangles::hiddenCount(std::size_t part) const {
    std::size_t n = 0;
    for (std::size_t t = 0; t + 2 < pieces_[part].mesh.indices.size(); t += 3) n += hidden(part, t) ? 1 : 0;
    return n;
}

}  // namespace engine
