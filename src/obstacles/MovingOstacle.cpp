/*
 * Moves and spins a model relative to the local position it had in Awake. Awake fixes the two ends
 * of the travel, applies the random starts and draws the path line; Update then spins the model
 * and, depending on the move type, swings it by the clock or steps a stored progress. Activate and
 * Deactivate just flip the direction of that progress, while SetProgress places the model at once.
 * PlaceAt turns progress into a position for both progress-driven modes.
 */
#include "obstacles/MovingOstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

using platform::Vector3;

namespace Obstacles {

namespace {
// The random swing phase is drawn from [0, kMaxStartPhase] radians: close to
// half a turn of the sine, which is enough to put neighbours out of step.
constexpr float kMaxStartPhase = 3.14f;
// The random start spin, degrees.
constexpr float kMaxStartSpin = 180;
}  // namespace

void MovingOstacle::Awake() {
    platform::Transform* model = _model.get();
    // With the random start off, the phase keeps the value its field already holds, so a fixed
    // offset can be set by hand.
    if (randomStartPosition && isMoving)
        startPositionPhase = platform::Random::Range(0.0f, kMaxStartPhase);
    if (model) startPosition = model->localPosition();
    // Depends on the start position read just above: a start of (1, 0, 0) and an amplitude of (0,
    // 2, 0) give a far end of (1, 2, 0).
    targetPosition = startPosition + moveAmplitude;
    if (randomStartRotation && isRotating) {
        const float angle = platform::Random::Range(0.0f, kMaxStartSpin);
        // The angle is kept as a record; Spin applies it here once, and the turns made in Update
        // build on the resulting rotation.
        startRotationPhase = angle;
        Spin(angle);
    }
    // The line is set once, here, and does not follow later changes to the amplitude. A swing gets
    // both extremes, since the sine also reaches minus the amplitude; the other modes get a line
    // from the local origin to the far end.
    if (platform::LineRenderer* line = _lineRenderer.get(); line && isMoving) {
        line->SetPositionCount(2);
        if (_moveType == MoveType::Auto) {
            const Vector3 centre = transform().position();
            line->SetPosition(0, transform().InverseTransformPoint(centre + moveAmplitude));
            line->SetPosition(1, transform().InverseTransformPoint(centre - moveAmplitude));
        } else {
            line->SetPosition(0, Vector3(0));
            line->SetPosition(1, targetPosition);
        }
    }
}

void MovingOstacle::Update() {
    const float dt = platform::Time::deltaTime;
    // Done before the isMoving check, so an obstacle that stays in place can still spin.
    if (isRotating) Spin(dt * rotateSpeed);
    if (!isMoving) return;
    switch (_moveType) {
        case MoveType::Auto:
            // The position is computed from the running time rather than added up frame by frame,
            // so it does not drift. With a moveSpeed of 1 and a phase of 1.57, the sine is about 1
            // at time 0 and the model begins near startPosition + moveAmplitude.
            if (platform::Transform* model = _model.get())
                model->SetLocalPosition(
                    startPosition +
                    moveAmplitude *
                        std::sin(float(platform::Time::time) * moveSpeed + startPositionPhase));
            break;
        case MoveType::Activate:
            // Switching mid-way turns round from where the model is.
            if (_isActivating && activatedProgress < 1)
                activatedProgress += dt * moveSpeed;
            else if (!_isActivating && activatedProgress > 0)
                activatedProgress -= dt * moveSpeed;
            // Runs at rest too, so in this mode a local position set on the model from elsewhere
            // lasts until the next Update.
            PlaceAt(activatedProgress);
            break;
        // Nothing to do per frame: the model moves when SetProgress is called.
        case MoveType::Gradual:
            break;
    }
}

void MovingOstacle::Activate() {
    if (_moveType == MoveType::Activate) _isActivating = true;
}

void MovingOstacle::Deactivate() {
    if (_moveType == MoveType::Activate) _isActivating = false;
}

void MovingOstacle::SetProgress(float progress) {
    if (_moveType != MoveType::Gradual) return;
    // Stored as given, while PlaceAt clamps its own copy: a progress of 1.2 stays 1.2 in the field
    // but puts the model at the far end.
    activatedProgress = progress;
    PlaceAt(progress);
}

void MovingOstacle::PlaceAt(float progress) {
    if (platform::Transform* model = _model.get())
        model->SetLocalPosition(
            glm::mix(startPosition, targetPosition, std::clamp(progress, 0.0f, 1.0f)));
}

void MovingOstacle::Spin(float degrees) {
    platform::Transform* model = _model.get();
    // validate reports a zero axis; play goes on without spinning.
    if (!model || glm::dot(rotateAxis, rotateAxis) == 0) return;
    // Multiplying on the right turns the model about an axis in its own frame, on top of the
    // rotation it has. The zero check above is needed because normalising a zero vector gives no
    // usable axis.
    model->SetLocalRotation(model->localRotation() *
                            glm::angleAxis(glm::radians(degrees), glm::normalize(rotateAxis)));
}

void MovingOstacle::Validate(platform::ValidationReport& report) {
    if (!_model) report.Problem("_model", "a moving obstacle needs the model it moves");
    if (isRotating && glm::dot(rotateAxis, rotateAxis) == 0)
        report.Problem("rotateAxis", "a spinning obstacle needs an axis");
    if (isMoving && moveAmplitude == Vector3(0))
        report.Problem("moveAmplitude", "the obstacle would travel nowhere");
    // Written as a negated comparison so that NaN is reported along with zero and negative speeds.
    // A negative speed would drive the progress away from the end it is meant to reach.
    if (isMoving && _moveType == MoveType::Activate && !(moveSpeed > 0))
        report.Problem("moveSpeed", "must be greater than 0 (progress per second)");
    // The field is an integer underneath, so loaded data can hold a number without a name.
    // Update's switch would match no case and the model would not travel.
    if (static_cast<int32_t>(_moveType) < 0 || static_cast<int32_t>(_moveType) > 2)
        report.Problem("_moveType", "must be 0 (swing), 1 (switched) or 2 (driven by progress)");
}

void MovingOstacle::Describe(platform::Fields& f) {
    f("_lineRenderer", _lineRenderer)("_model", _model)("isMoving", isMoving)(
        "isRotating", isRotating)("_moveType", _moveType)("moveSpeed", moveSpeed)(
        "rotateSpeed", rotateSpeed)("moveAmplitude", moveAmplitude)("rotateAxis", rotateAxis)(
        "randomStartPosition", randomStartPosition)("randomStartRotation", randomStartRotation)(
        "startPosition", startPosition)("targetPosition", targetPosition)(
        "activatedProgress", activatedProgress)("startPositionPhase", startPositionPhase)(
        "startRotationPhase", startRotationPhase)("_isActivating", _isActivating);
}

GLOOP_REGISTER(MovingOstacle, "Obstacles.MovingOstacle");

}  // namespace Obstacles
