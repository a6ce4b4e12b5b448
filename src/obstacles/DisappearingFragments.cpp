/*
 * Shrinks a broken piece to nothing and then destroys its object. Activate, or Start when
 * _disappearOnAwake is set, schedules Disappear after a delay; Disappear raises a flag, and from
 * then on Update does the shrinking. _curDisappearTime is the fraction of the shrink that is done,
 * from 0 to 1, not a time in seconds.
 */
#include "obstacles/DisappearingFragments.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace {
constexpr const char* kDisappear = "Disappear";

// Active as placed: the object and every ancestor switched on.
bool ActiveAsPlaced(const platform::Transform& t) {
    // One ancestor switched off is enough to return false, as for a piece inside a destroyed
    // version that waits for its break.
    for (const platform::Transform* at = &t; at; at = at->parent())
        if (!at->gameObject()->activeSelf()) return false;
    return true;
}
}  // namespace

void DisappearingFragments::Start() {
    // Every shrink step is worked out from this scale, so it has to be read before shrinking
    // begins.
    _startScale = transform().localScale();
    if (_disappearOnAwake) ScheduleDisappear();
}

void DisappearingFragments::Activate() {
    // A kinematic body ignores gravity and forces; clearing the flag lets the piece fall during
    // the delay.
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(false);
    ScheduleDisappear();
}

void DisappearingFragments::ScheduleDisappear() {
    Invoke(kDisappear, _disappearDelay, [this] { Disappear(); });
}

void DisappearingFragments::Disappear() {
    // A second call (a second activation's) must not grow the piece back.
    if (_disappearing) return;
    _disappearing = true;
    _curDisappearTime = 0;
}

void DisappearingFragments::Update() {
    if (!_disappearing) return;
    // With _disappearTime 0.5 and a frame of 0.02 s this adds 0.04, so the piece is gone after
    // about 25 frames. A time of zero or less finishes in one frame instead of dividing by it.
    _curDisappearTime += _disappearTime > 0 ? platform::Time::deltaTime / _disappearTime : 1.0f;
    // Mixing from the start scale, not the current one, makes the shrink linear. The clamp stops a
    // last step past 1 from giving a negative, mirrored scale.
    transform().SetLocalScale(
        glm::mix(_startScale, platform::Vector3(0), std::clamp(_curDisappearTime, 0.0f, 1.0f)));
    // Still marked as disappearing until it is gone, so no late call restarts it.
    if (_curDisappearTime >= 1) platform::Destroy(gameObject());
}

void DisappearingFragments::Validate(platform::ValidationReport& report) {
    if (_disappearOnAwake && ActiveAsPlaced(transform()))
        report.Problem(
            "_disappearOnAwake",
            "this piece is there from the start, so it would vanish as the level starts; clear it, "
            "or keep the piece in the destroyed version that appears on breaking");
    if (!(_disappearTime > 0)) report.Problem("_disappearTime", "must be greater than 0");
    if (_disappearDelay < 0) report.Problem("_disappearDelay", "must not be negative");
}

void DisappearingFragments::Describe(platform::Fields& f) {
    f("_rigidBody", _rigidBody)("_disappearOnAwake", _disappearOnAwake)(
        "_disappearTime", _disappearTime)("_disappearDelay", _disappearDelay)(
        "_curDisappearTime", _curDisappearTime)("_disappearing", _disappearing);
}

GLOOP_REGISTER(DisappearingFragments, "DisappearingFragments");
