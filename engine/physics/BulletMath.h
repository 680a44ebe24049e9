#pragma once

// Conversions between our GLM values and Bullet's. Bullet is built in single precision here, and its
// collision maths does not depend on handedness, so our left-handed values pass through unchanged.
#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>

namespace engine::bullet {

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// A Bullet pose from a world point and the three unit axes of a frame (the columns of `axes`).
inline btTransform poseAt(const glm::vec3& origin, const glm::mat3& axes) {
    // btMatrix3x3 takes its elements row by row; GLM stores columns.
    const btMatrix3x3 basis(axes[0].x, axes[1].x, axes[2].x,  //
                            axes[0].y, axes[1].y, axes[2].y,  //
                            axes[0].z, axes[1].z, axes[2].z);
    return btTransform(basis, toBt(origin));
}

// A Bullet pose at a world point with no rotation.
inline btTransform poseAt(const glm::vec3& origin) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(toBt(origin));
    return t;
}

}  // namespace engine::bullet
