#pragma once
// A view the real camera can take: a pose on its own object, or one worked
// out from a follow target (its position plus an offset) and a look-at
// target. A virtual camera is live while its object is active and it is
// enabled; the CameraBrain on the real camera moves towards the live one.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class VirtualCamera : public Behaviour {
public:
    // Empty: the camera stands where its object stands.
    Ref<Transform> follow;
    // Empty: the camera turns as its object is turned.
    Ref<Transform> lookAt;
    // From the follow target to the camera, in world axes.
    Vector3 followOffset{0, 0, -10};
    // The live camera is the one of highest priority; among equals, the one
    // enabled last.
    int priority = 0;
    // Seconds of real time over which the real camera closes about two
    // thirds of its way to this view; 0 cuts straight to it.
    float damping = 0.15f;

    // The live virtual camera, or null when none is active.
    static VirtualCamera* Live();

    // Where this view wants the real camera this frame.
    Vector3 DesiredPosition() const;
    Quaternion DesiredRotation() const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;
};

}  // namespace platform
