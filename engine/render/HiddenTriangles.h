#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"

namespace engine {

// The parts of one mesh, each cut into triangles, and which of those triangles lie wholly inside
// another part that moves with them (balls of wool pressed together, a head sunk into its body, a
// trunk inside its crown). Every part is a closed convex shape, so such a triangle can never be the
// nearest surface for an eye outside the model: leaving it out changes no picture and spares the
// rasteriser its setup, binning and pixels.
class HiddenTriangles {
public:
    // Adds a part's triangles: parts of one `group` move as one; `casts` puts it in the shadow map.
    void add(MeshData part, int group, bool casts);
    // Appends the triangles of the `part`th part added that no other part of its group hides in
    // every pass that draws it, their corners marked with `slot`.
    void appendVisible(std::size_t part, MeshData& out, std::uint16_t slot = 0) const;
    // How many of the `part`th part's triangles appendVisible leaves out.
    std::size_t hiddenCount(std::size_t part) const;
    // Parts added.
    std::size_t size() const { return pieces_.size(); }

private:
    struct Piece {
        MeshData mesh;
        std::vector<glm::vec4> planes;  // outward normal and its offset, one per face
        int group = 0;
        bool casts = false;
    };
    // Whether triangle `t` of piece `i` lies inside another piece that is drawn wherever it is.
    bool hidden(std::size_t i, std::size_t t) const;

    std::vector<Piece> pieces_;
};

}  // namespace engine
