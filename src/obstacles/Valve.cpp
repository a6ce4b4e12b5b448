/*
 * Turns pointer movement around a wheel into a progress from 0 to 1 and sends it to the targets
 * and the slider. A picked ball entering the trigger starts the turning; from then on Update
 * measures the pointer's angle, changes the progress, calls Rotate to show and pass it on, and
 * draws the ball to the lever. Once the ball is let go, a partly turned valve winds back by
 * itself. Start must come first, as it sets the camera and the limits that Rotate clamps to.
 */
#include "obstacles/Valve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Slider.h"
#include "player/BallMover.h"

using platform::Vector3;

namespace {

// The shortest signed turn from `from` to `to`, in [-180, 180].
float DeltaAngle(float from, float to) {
    // Keeps the angle from jumping where it wraps: from 170 to -170 the difference is -340, which
    // becomes a turn of 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Both vectors must have unit length for the dot product to be a cosine. Rounding can still
    // push it slightly past 1, where acos would return NaN, hence the clamp.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f)));
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

}  // namespace

void Valve::Start() {
    if (platform::Transform* wheel = _rotatingObject.get()) {
        const Vector3 e = platform::ToEulerDegrees(wheel->localRotation());
        wheel->SetLocalRotation(platform::EulerDegrees({_startRotationAngle, e.y, e.z}));
        // Read back because the conversion may return y and z in a different form than before. The
        // x angle is kept as configured, since Rotate clamps it against limits measured from that
        // same value.
        const Vector3 after = platform::ToEulerDegrees(wheel->localRotation());
        _currentRotation = {_startRotationAngle, after.y, after.z};
    }
    _lastRotationAngle = _startRotationAngle;
    _camera = platform::Camera::main();
    // With a start of 0 and a turn of 90, the far limit is 90 for a clockwise valve and -90 for
    // the other kind.
    _targetRotationAngle =
        _clockwise ? _startRotationAngle + _rotationAngle : _startRotationAngle - _rotationAngle;
    if (platform::ui::Slider* slider = _slider.get()) {
        slider->SetValue(0);
        // Fills from the other side.
        if (!_clockwise)
            slider->transform().SetRotation(
                glm::angleAxis(glm::pi<float>(), slider->transform().up()) *
                slider->transform().rotation());
    }
}

float Valve::GetAngle() const {
    const platform::Camera* camera = _camera.get();
    if (!camera) return _lastRotationAngle;
    const platform::Vector2 pointer = platform::Pointer::position();
    const Vector3 center = transform().position();
    // The pointer has no depth of its own, so it is given the valve's z distance from the camera
    // to land in the plane of the wheel.
    const float depth = center.z - camera->transform().position().z;
    const Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, depth});
    const Vector3 offset = world - center;
    // A pointer right on the centre has no direction. Returning the last angle makes that frame
    // count as no turn.
    if (glm::length(offset) < 1e-6f) return _lastRotationAngle;
    // Measured against the left side of the valve: a pointer to the left gives 0, one straight
    // above gives 90 and one straight below gives -90.
    return SignedAngle(glm::normalize(offset), Vector3(-1, 0, 0), Vector3(0, 0, 1));
}

void Valve::OnTriggerEnter(platform::Collider* other) {
    if (_rotating || !other) return;
    BallMover* ball = other->gameObject()->GetComponent<BallMover>();
    // A ball that is merely rolling through does not take hold of the valve; it has to be in the
    // Picked state.
    if (!ball || ball->currentState() != BallState::Picked) return;
    _ballMover = ball;
    ball->needState = BallState::Attached;
    ball->SwitchState();
    _rotating = true;
    // Sets the baseline for the first Update, so the wheel turns by what the pointer moves from
    // here on instead of jumping to its angle.
    _lastRotationAngle = GetAngle();
}

void Valve::Update() {
    // validate refuses a zero turn; play goes on without dividing by it.
    const float rotationAngle = std::max(std::fabs(_rotationAngle), 1e-3f);
    if (_rotating) {
        BallMover* ball = _ballMover.get();
        if (ball && (!ball->selected || ball->currentState() == BallState::Recovering)) {
            _rotating = false;
            // Winding back starts on the next frame, through the branch below.
            return;
        }
        const float a = GetAngle();
        const float d = DeltaAngle(_lastRotationAngle, a);
        _lastRotationAngle = a;
        // However fast the pointer goes, the progress grows by at most
        // `_maxDeltaAngle` a frame, either way round the valve turns.
        const float step = _clockwise ? std::min(_maxDeltaAngle, d) : std::max(-_maxDeltaAngle, d);
        // A valve that opens the other way has negative steps, so the sign is flipped to make
        // opening raise the progress. A step of 5 in a turn of 100 adds 0.05.
        _currentProgress += (_clockwise ? step : -step) / rotationAngle;
        _currentProgress = std::clamp(_currentProgress, 0.0f, 1.0f);
        // Comes after the progress is updated, because Rotate passes that value to the slider and
        // the targets.
        Rotate(step);
        if (ball) {
            const Vector3 from = ball->transform().position();
            const Vector3 to = _lever ? _lever->position() : from;
            const float maxStep = platform::Time::deltaTime * _ballMoverMoveSpeed;
            // When the ball is within one step of the lever it is put right there. This avoids
            // overshoot and also keeps a zero distance from being normalised.
            const Vector3 delta = to - from;
            const Vector3 next =
                glm::length(delta) <= maxStep ? to : from + glm::normalize(delta) * maxStep;
            if (platform::Rigidbody* rb = ball->GetComponent<platform::Rigidbody>();
                rb && rb->isKinematic())
                rb->MovePosition(next);
            else
                ball->transform().SetPosition(next);
        }
    } else if (_currentProgress > 0 && _currentProgress < 1) {
        // The step runs against the opening direction, while the progress falls by its size either
        // way. At 0.02 s, a speed of 50 and a turn of 100, the wheel goes back 1 degree and the
        // progress drops by 0.01.
        const float step = platform::Time::deltaTime * _tightenSpeed * (_clockwise ? -1.0f : 1.0f);
        _currentProgress =
            std::clamp(_currentProgress - std::fabs(step) / rotationAngle, 0.0f, 1.0f);
        Rotate(step);
    }
}

void Valve::Rotate(float deltaAngle) {
    // Sorted because the target lies below the start on a valve that is not clockwise, and clamp
    // needs its lower bound first.
    const float low = std::min(_startRotationAngle, _targetRotationAngle);
    const float high = std::max(_startRotationAngle, _targetRotationAngle);
    _currentRotation.x = std::clamp(_currentRotation.x + deltaAngle, low, high);
    if (platform::Transform* wheel = _rotatingObject.get())
        wheel->SetLocalRotation(platform::EulerDegrees(_currentRotation));
    if (platform::ui::Slider* slider = _slider.get()) slider->SetValue(_currentProgress);
    const float progress = _currentProgress;
    ForEachTarget<IGradualActivatable>(
        _activatableTargets, [progress](IGradualActivatable& t) { t.SetProgress(progress); });
}

void Valve::Validate(platform::ValidationReport& report) {
    RequireInterfaceAttribute<IGradualActivatable>::Check(
        report, "_activatableTargets", _activatableTargets, "IGradualActivatable");
    if (_activatableTargets.empty())
        report.Problem("_activatableTargets", "a valve needs something to drive");
    // The direction comes from `_clockwise`, so the turn itself is given as a positive size.
    if (!(_rotationAngle > 0))
        report.Problem("_rotationAngle", "must be greater than 0 (the turn to complete)");
    if (!_rotatingObject) report.Problem("_rotatingObject", "a valve needs its wheel");
}

void Valve::Describe(platform::Fields& f) {
    f("_activatableTargets", _activatableTargets)("_lever", _lever)(
        "_rotatingObject", _rotatingObject)("_startRotationAngle", _startRotationAngle)(
        "_rotationAngle", _rotationAngle)("_clockwise", _clockwise)(
        "_maxDeltaAngle", _maxDeltaAngle)("_tightenSpeed", _tightenSpeed)(
        "_ballMoverMoveSpeed", _ballMoverMoveSpeed)("_slider", _slider);
}

GLOOP_REGISTER(Valve, "Valve");
