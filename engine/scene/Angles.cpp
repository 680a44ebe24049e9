#include "engine/scene/Angles.h"

#include <cmath>

namespace engine::angles {

glm::quat fromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod can hand back 360 for tiny negatives after the shift; that is the same angle as 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::vec3 toEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. With M = Ry·Rx·Rz: M(1,2) = −sin x, M(0,2) = cos x sin y,
    // M(2,2) = cos x cos y, M(1,0) = cos x sin z, M(1,1) = cos x cos z.
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z is taken as 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = direction / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking along `up` itself: any right-hand side will do; pick one that is stable.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 slerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
    const float la = glm::length(from);
    const float lb = glm::length(to);
    const float length = la + (lb - la) * t;
    if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
    const glm::vec3 a = from / la;
    const glm::vec3 b = to / lb;
    const float cosAngle = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * length;
    glm::vec3 axisDir;
    if (angle > 3.14159f) {
        // Opposite directions: any perpendicular great circle is a great circle; take one through up.
        axisDir = glm::cross(a, glm::vec3(0, 1, 0));
        if (glm::length(axisDir) < 1e-6f) axisDir = glm::cross(a, glm::vec3(1, 0, 0));
        axisDir = glm::normalize(axisDir);
        const glm::vec3 dir = glm::angleAxis(angle * t, axisDir) * a;
        return dir * length;
    }
    const float s = std::sin(angle);
    const glm::vec3 dir = a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
    return glm::normalize(dir) * length;
}

}  // namespace engine::angles
