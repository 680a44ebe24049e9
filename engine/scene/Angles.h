#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Rotation conventions of the whole game: a left-handed world (x right, y up, z forward), angles in
// degrees, Euler angles applied z first, then x, then y (rotation = Ry · Rx · Rz).
namespace engine::angles {

// The rotation of Euler angles `degrees` (x, y, z).
glm::quat fromEuler(const glm::vec3& degrees);
// Euler angles of `q`, each in 0..360, decomposed in the same order as fromEuler.
glm::vec3 toEuler(const glm::quat& q);
// The rotation whose +z points along `direction` and whose +y is as close to `up` as it can be.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));
// Turns `from` toward `to` along the great circle by `t` while the length moves linearly.
glm::vec3 slerpVector(const glm::vec3& from, const glm::vec3& to, float t);
// `degrees` wrapped into 0..360.
float wrap360(float degrees);

}  // namespace engine::angles
