#pragma once
// A wheel that a dragged ball grabs and turns with the pointer: its progress
// (0..1) drives gradual targets, shows on a slider, and unwinds by itself
// when let go before it is complete.

#include "obstacles/ActivationTargets.h"
#include "obstacles/ObstacleContracts.h"
#include "platform/core/Math.h"

class BallMover;

namespace platform {
class Camera;
class Transform;
namespace ui {
class Slider;
}
}  // namespace platform

class Valve : public platform::Behaviour {
public:
    bool Completed() const { return _currentProgress >= 1; }
    float progress() const { return _currentProgress; }
    bool rotating() const { return _rotating; }
    // Turns the wheel by `deltaAngle` degrees within its range and passes the
    // progress on.
    void Rotate(float deltaAngle);
    // The pointer's angle (degrees) about the wheel, from the left.
    float GetAngle() const;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

protected:
    ActivationTargets _activatableTargets;

private:
    platform::Ref<platform::Transform> _lever;
    platform::Ref<platform::Transform> _rotatingObject;
    float _startRotationAngle = 0;
    float _rotationAngle = 360;
    bool _clockwise = true;
    // The largest turn one frame may add to the progress.
    float _maxDeltaAngle = 15;
    // Unwinding, degrees per second.
    float _tightenSpeed = 20;
    float _ballMoverMoveSpeed = 10;
    platform::Ref<platform::ui::Slider> _slider;

    bool _rotating = false;
    platform::Vector3 _currentRotation{0};
    float _currentProgress = 0;
    float _targetRotationAngle = 0;
    float _lastRotationAngle = 0;
    platform::Ref<platform::Camera> _camera;
    platform::Ref<BallMover> _ballMover;
};
