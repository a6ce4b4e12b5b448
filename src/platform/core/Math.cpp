/*
 * Converts Euler degrees to a quaternion and back in one fixed axis order; the way back may return
 * different angles for the same rotation.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace platform {

Quaternion EulerDegrees(const Vector3& d) {
    const Vector3 r = glm::radians(d);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    // Inverse of EulerDegrees (y * x * z order).
    const Matrix4 m = glm::mat4_cast(q);
    float x, y, z;
    const float sx = -m[2][1];
    // Rounding can push sx slightly past 1, where asin would give NaN.
    x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 degrees y and z turn about the same axis, so y takes both: (90, 30, 10)
        // comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

}  // namespace platform
