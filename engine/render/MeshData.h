#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

namespace engine {

// One corner of a flat-shaded triangle: every corner of a face carries that face's normal.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};   // unit, outward
    glm::u8vec4 color{255, 255, 255, 255};
    std::uint16_t slot = 0;               // in a posed mesh, which of the model's posed parts moves it
};

// Triangles on the CPU as corners and three indices per triangle, wound so that cross(b - a, c - a)
// points outward (clockwise seen from outside, in our left-handed world). The two triangles of a
// flat quad share its corners, so the GPU shades four corners for them instead of six.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }  // whole triangles
};

}  // namespace engine
