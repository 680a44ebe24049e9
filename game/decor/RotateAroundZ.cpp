/*
 * Gives Spinner the local y axis and inherits the turning.
 */
#include "game/decor/RotateAroundZ.h"

namespace game {

RotateAroundZ::RotateAroundZ() : Spinner(glm::vec3(0.0f, 1.0f, 0.0f)) {}

}  // namespace game
