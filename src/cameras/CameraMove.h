#pragma once
// Turns a camera pivot about the vertical axis in eased steps. Each step
// builds on the previous target, so steps asked for during a turn add up.
// Entry points for controls bound in content.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CameraMove : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> _parent;

    void Start() override;
    void LateUpdate() override;
    // Degrees; a positive step turns to the left (about -y).
    void Turn(float _turnStep);
    void ResetRotation();

    bool isMoving() const { return _isMoving; }
    const platform::Quaternion& needRotation() const { return _needRotation; }

    void Describe(platform::Fields& f) override;

private:
    platform::Quaternion _startRotation{1, 0, 0, 0};
    platform::Quaternion _needRotation{1, 0, 0, 0};
    bool _isMoving = false;
    float _turnTime = 0;
};
