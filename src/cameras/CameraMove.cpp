/*
 * Eases a pivot from _startRotation to _needRotation, with _turnTime as the share of the turn
 * already covered, not a time in seconds. Turn and ResetRotation only set these fields; LateUpdate
 * does the moving and clears _isMoving on arrival.
 */
#include "cameras/CameraMove.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiEvent.h"

namespace {
// Share of the remaining turn closed per second.
constexpr float kEasePerSecond = 10;
// Closer than this to the end the turn lands on its target.
constexpr float kDone = 0.001f;
}  // namespace

void CameraMove::Start() {
    platform::Transform* parent = _parent.get();
    if (!parent) return;
    // Both ends start at the pivot's present rotation, so the first step adds to the authored pose
    // instead of to identity.
    _startRotation = _needRotation = parent->rotation();
    transform().SetParent(parent, true);
}

void CameraMove::LateUpdate() {
    platform::Transform* parent = _parent.get();
    if (!_isMoving || !parent) return;
    // Closes a share of what is left: at 0.02 s per frame that is 0.2, giving 0.2, 0.36, 0.488 and
    // so on. The cap at 1 stops a long frame from overshooting, and glm::lerp accepts only factors
    // from 0 to 1.
    _turnTime += (1 - _turnTime) * std::min(1.0f, platform::Time::deltaTime * kEasePerSecond);
    if (1 - _turnTime < kDone) {
        parent->SetRotation(_needRotation);
        _isMoving = false;
        return;
    }
    // Normalised linear interpolation, as the step's ease expects.
    parent->SetRotation(glm::normalize(glm::lerp(_startRotation, _needRotation, _turnTime)));
}

void CameraMove::Turn(float _turnStep) {
    platform::Transform* parent = _parent.get();
    _isMoving = true;
    // Restarting from where the pivot is now avoids a jump when a turn is interrupted. The target
    // builds on the previous target, so two steps of 90 asked for quickly still end 180 degrees
    // on.
    if (parent) _startRotation = parent->rotation();
    _needRotation = _needRotation * platform::EulerDegrees({0, -_turnStep, 0});
    _turnTime = 0;
}

void CameraMove::ResetRotation() {
    platform::Transform* parent = _parent.get();
    _isMoving = true;
    if (parent) _startRotation = parent->rotation();
    // The target is identity, not the rotation Start recorded, and steps still under way are
    // discarded.
    _needRotation = platform::IdentityRotation();
    _turnTime = 0;
}

void CameraMove::Describe(platform::Fields& f) {
    f("_parent", _parent);
}

GLOOP_REGISTER(CameraMove, "CameraMove");
GLOOP_UI_ACTION(CameraMove, ResetRotation);
GLOOP_UI_ACTION_ARG(CameraMove, Turn, float);
