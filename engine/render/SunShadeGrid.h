#pragma once

#include <cstdint>
#include <unordered_set>

#include <glm/glm.hpp>

namespace engine {

// Where on the ground plan the sun's shadow of this frame's casters may reach: square cells marked
// under each caster's box and along its shadow to the ground, so a far model can ask in a few
// lookups whether any shadow could fall on it. Errs on the side of shade.
class SunShadeGrid {
public:
    // Forgets every caster; `toSun` is unit, toward the sun; cells are `cell` metres on a side.
    void reset(const glm::vec3& toSun, float cell = 1.0f);
    // A caster whose parts lie within the world box `lo`..`hi`.
    void addCaster(const glm::vec3& lo, const glm::vec3& hi);
    // Whether a ball at `centre` of `radius` may lie in the shadow of a caster added since the reset.
    bool mayShade(const glm::vec3& centre, float radius) const;

private:
    std::int64_t cellAt(int x, int z) const { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }

    glm::vec3 toSun_{0.0f, 1.0f, 0.0f};
    float cell_ = 1.0f;
    bool low_ = false;  // the sun too near the horizon for shadows of any bounded length
    std::unordered_set<std::int64_t> marked_;
};

}  // namespace engine
