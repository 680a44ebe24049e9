#pragma once

#include "engine/render/MeshData.h"

namespace engine {

// Packs a flat-shaded mesh for the GPU with far fewer corners. Faces that meet share their corners,
// and each face's normal and colour ride on one corner of its own, which every triangle of the face
// lists last: the shaders read light and colour `flat`, from a triangle's last corner, so a box
// needs 8 to 10 corners instead of 24. Corners that two faces both need are copied.
class FlatMeshPacker {
public:
    // `flat` as MeshBuilder makes it (every corner of a face carries that face's normal and colour;
    // a face's triangles share its corners): the same triangles, with the same winding, over shared
    // corners. Triangles may start at a different corner; corners are welded only when their
    // positions are exactly equal and the same posed part moves them.
    static MeshData pack(const MeshData& flat);
};

}  // namespace engine
