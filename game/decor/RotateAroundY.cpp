/*
 * Gives Spinner the local z axis and inherits the turning.
 */
#include "game/decor/RotateAroundY.h"

namespace game {

RotateAroundY::RotateAroundY() : Spinner(glm::vec3(0.0f, 0.0f, 1.0f)) {}

}  // namespace game
