#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game::poses {

// The turns the game's poses are written in: degrees about an axis of the part's own space.
inline glm::quat about(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
inline glm::quat aboutX(float degrees) { return about({1, 0, 0}, degrees); }  // nods: forward is negative
inline glm::quat aboutY(float degrees) { return about({0, 1, 0}, degrees); }  // turns +z toward +x
inline glm::quat aboutZ(float degrees) { return about({0, 0, 1}, degrees); }  // turns +x toward +y

}  // namespace game::poses
