#pragma once
// The working plane: the pointer ray from a camera meets it at the point a
// dragged ball is steered to. A plain object authored inside
// ControllerInputs, which enables it on wake and disables it on disable.

#include <array>
#include <cstdint>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Camera;
class Fields;
}  // namespace platform

namespace input {

enum class NormalAxis : int32_t {
    Vertical = 0,    // z = -_offset, normal world forward
    Horizontal = 1,  // y = _offset, normal world up
};
constexpr std::array<platform::EnumMember, 2> MembersOf(NormalAxis) {
    return {{{"Vertical", 0}, {"Horizontal", 1}}};
}

struct CrossPoint {
    bool isReached = false;
    platform::Vector3 point{0};  // (0, 0, 0) when not reached
};

// Points p on the plane satisfy dot(normal, p) + distance = 0.
struct WorkingPlane {
    platform::Vector3 normal{0, 0, 1};  // unit length
    float distance = 0;
};

class CrossInputs {
public:
    // Builds the plane from the authored values into the shared plane.
    void Enable();
    // The stored plane stays; crossings answer "not reached" until enabled again.
    void Disable();

    // Casts again on every call: the pointer's current position, through
    // `camera` or the main camera when it is empty or gone.
    static CrossPoint GetCrossPoint(const platform::Ref<platform::Camera>& camera = {});

    static bool isInited() { return s_isInited; }
    static platform::Vector3 crossPoint() { return s_crossPoint; }

    // The 40 x 40 outline of the plane around its point on the normal axis,
    // for debug drawing.
    std::array<platform::Vector3, 4> OutlineCorners() const;

    void Describe(platform::Fields& f);
    static void Reset();

    float _offset = 0;
    NormalAxis _normalAxis = NormalAxis::Vertical;

private:
    static inline WorkingPlane _plane{};
    static inline bool s_isInited = false;
    static inline platform::Vector3 s_crossPoint{0};
};

}  // namespace input
