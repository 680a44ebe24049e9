#include "engine/render/SunShadeGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SunShadeGrid::reset(const glm::vec3& toSun, float cell) {
    toSun_ = toSun;
    cell_ = std::max(cell, 0.1f);
    low_ = toSun.y < 0.05f;
    marked_.clear();
}

void SunShadeGrid::addCaster(const glm::vec3& lo, const glm::vec3& hi) {
    if (low_) return;
    // The shadow between the box and the ground lies within the box's plan and that of its corners
    // carried down the sunbeams to the ground, so within the plan of both together.
    const glm::vec2 fall = glm::vec2(toSun_.x, toSun_.z) / toSun_.y;
    glm::vec2 a(lo.x, lo.z), b(hi.x, hi.z);
    for (const float y : {lo.y, hi.y}) {
        const glm::vec2 shift = -fall * std::max(y, 0.0f);
        a = glm::min(a, glm::vec2(lo.x, lo.z) + shift);
        b = glm::max(b, glm::vec2(hi.x, hi.z) + shift);
    }
    const int x0 = static_cast<int>(std::floor(a.x / cell_)), x1 = static_cast<int>(std::floor(b.x / cell_));
    const int z0 = static_cast<int>(std::floor(a.y / cell_)), z1 = static_cast<int>(std::floor(b.y / cell_));
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) marked_.insert(cellAt(x, z));
    }
}

bool SunShadeGrid::mayShade(const glm::vec3& centre, float radius) const {
    if (low_) return true;
    if (marked_.empty()) return false;
    const int x0 = static_cast<int>(std::floor((centre.x - radius) / cell_));
    const int x1 = static_cast<int>(std::floor((centre.x + radius) / cell_));
    const int z0 = static_cast<int>(std::floor((centre.z - radius) / cell_));
    const int z1 = static_cast<int>(std::floor((centre.z + radius) / cell_));
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            if (marked_.count(cellAt(x, z))) return true;
        }
    }
    return false;
}

}  // namespace engine
