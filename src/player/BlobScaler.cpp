/*
 * Drives the ball's scale with a spring that chases a target width. While the state is MidAir the
 * target is a sine pulse; the two contact calls switch to Sticked, which holds the target they
 * set. Squash() only adds speed, so the same spring brings the shape back.
 */
#include "player/BlobScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"

using platform::Time;

void BlobScaler::Awake() {
    padScaleSpeed = 0;
    padScaleX = startScale;
}

void BlobScaler::Update() {
    float target = normalScale;
    if (state != BlobState::Sticked) {
        target = pulseAmp * std::sin(static_cast<float>(Time::time) * pulseSpeed) + 1;
        normalScale = target;
    }
    // Per frame, on purpose: the spring's feel was tuned that way.
    padScaleSpeed = padScaleSpeed - (padScaleX - target) * rig - padScaleSpeed * damp;
    // The clamp bounds the height too, since that is 2 minus the width: a width of 1.5 gives a
    // height of 0.5.
    padScaleX = std::clamp(padScaleX + Time::deltaTime * padScaleSpeed, 0.5f, 1.5f);
    platform::Transform* t = _transform.get();
    if (!t) return;
    if (std::abs(t->localScale().x / scaleMult - padScaleX) > 0.001f)
        t->SetLocalScale({scaleMult * padScaleX, scaleMult * (2 - padScaleX), 1});
}

void BlobScaler::ContactWall(const platform::Vector3& normal) {
    state = BlobState::Sticked;
    // A side wall, normal (1, 0), gives 0.925; a floor, normal (0, 1), gives 1.075; a 45-degree
    // slope gives 1.
    normalScale = 1 - 0.075f * (std::abs(normal.x) - std::abs(normal.y));
}

void BlobScaler::ContactFinish() {
    state = BlobState::Sticked;
    normalScale = 1;
}

void BlobScaler::FreeToAir() {
    state = BlobState::MidAir;
    normalScale = 1;
}

void BlobScaler::Describe(platform::Fields& f) {
    f("scaleMult", scaleMult)("padScaleX", padScaleX)("normalScale", normalScale)("_transform", _transform)(
        "rig", rig)("damp", damp)("pulseAmp", pulseAmp)("pulseSpeed", pulseSpeed)("startSpeed", startSpeed)(
        "startScale", startScale)("state", state);
}

GLOOP_REGISTER(BlobScaler, "BlobScaler");
