#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A box placed in the world, as the surface builder sees a walkable surface or an obstacle: a centre
// and three edge directions that may be rotated and scaled by the object's transform.
class NavBox {
public:
    NavBox() = default;
    // The box of `size` around `center`, both in the local space that `localToWorld` places.
    NavBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size);

    const glm::vec3& center() const { return center_; }  // world centre
    const glm::vec3& min() const { return min_; }        // world-aligned bounds, low corner
    const glm::vec3& max() const { return max_; }        // world-aligned bounds, high corner
    // The eight world corners; bit 0 of the index picks +x, bit 1 +y, bit 2 +z of the box's own axes.
    std::array<glm::vec3, 8> corners() const;
    // Half the box's extent along local axis `axis` (0 x, 1 y, 2 z), in world metres.
    float halfLength(int axis) const;
    // Outward unit normal of the face on the `sign` side of local axis `axis` (0 x, 1 y, 2 z).
    glm::vec3 faceNormal(int axis, int sign) const;
    // The outline seen from above: the convex hull of the corners in x and z, as (x, z) points.
    std::vector<glm::vec2> footprint() const;
    // True if `other` is in the same place to within `tolerance` metres.
    bool sameAs(const NavBox& other, float tolerance) const;

private:
    glm::vec3 center_{0.0f};
    std::array<glm::vec3, 3> axes_{};  // world directions of the local axes (scale included)
    std::array<glm::vec3, 3> half_{};  // world half-edges: axes_ times half the size
    glm::vec3 min_{0.0f};
    glm::vec3 max_{0.0f};
};

}  // namespace engine
