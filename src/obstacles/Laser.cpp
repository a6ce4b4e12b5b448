/*
 * Traces and draws a beam. While it is on, each physics step casts a ray, spreads the points
 * evenly from the origin to the hit or to full range, and pulses the line's width. Activate and
 * Deactivate both go through SetOn, which clears the points and the hit when the beam goes off.
 * Derived lasers call the base FixedUpdate first and then work from _hit.
 */
#include "obstacles/Laser.h"

#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

namespace {

// Rises from 0 to `length` and falls back as `x` grows by 2 × `length`.
float PingPong(float x, float length) {
    // Also keeps the division below from a zero period, which arises when the near key's width is
    // already 1.
    if (!(length > 0)) return 0;
    const float period = 2 * length;
    // With length 1, x = 2.5 leaves r = 0.5 and gives 0.5 on the way up; x = 1.5 leaves r = 1.5
    // and gives 0.5 on the way down. Using floor keeps r from going negative for a negative x.
    const float r = x - std::floor(x / period) * period;
    return length - std::fabs(r - length);
}

}  // namespace

void Laser::Start() {
    _positions.fill(platform::Vector3(0));
    if (platform::LineRenderer* line = _lineRenderer.get()) line->SetPositionCount(kPointCount);
    ShowPositions();
    _activated = _activeOnStart;
}

platform::Vector3 Laser::Origin() const {
    const platform::Transform* origin = _rayOrigin.get();
    return origin ? origin->position() : transform().position();
}

void Laser::FixedUpdate() {
    if (!_activated) return;
    const platform::Vector3 origin = Origin();
    _positions[0] = origin;
    // Cleared before the cast so that a miss cannot leave the previous step's collider behind for
    // hasHit().
    _hit = {};
    if (platform::Physics::Raycast(origin, _rayDirection, _hit, kRayLength))
        _positions[kPointCount - 1] = _hit.point;
    else
        _positions[kPointCount - 1] = origin + _rayDirection * kRayLength;
    // A beam of full range 100 is cut into ten steps of 10. The loop leaves out both ends, so the
    // last point stays exactly on the hit, free of rounding from the repeated additions.
    const platform::Vector3 step = (_positions[kPointCount - 1] - origin) / float(kPointCount - 1);
    for (int i = 1; i < kPointCount - 1; ++i)
        _positions[i] = _positions[i - 1] + step;
    ShowPositions();

    platform::LineRenderer* line = _lineRenderer.get();
    if (!line) return;
    _widthCurve = line->widthCurve();
    _keys = _widthCurve.keys();
    // validate asks for two keys; a curve with fewer simply does not pulse.
    if (_keys.size() < 2) return;
    // The far width swings between 1 and the near key's width. With a near width of 0.4 and a
    // time-frequency product of 0.3 it is 1 - 0.3 = 0.7; at 0.6 it reaches 0.4 and turns back.
    _keys[1].value = 1 - PingPong(platform::Time::time * _rayPulseFrequency, 1 - _keys[0].value);
    _widthCurve.SetKeys(_keys);
    line->SetWidthCurve(_widthCurve);
}

void Laser::Activate() {
    SetOn(!_activateSwitchesOff);
}

void Laser::Deactivate() {
    SetOn(_activateSwitchesOff);
}

void Laser::SetOn(bool on) {
    // A repeated call stops here, so SwitchedOff runs once for each change from on to off.
    if (on == _activated) return;
    _activated = on;
    if (on) return;
    TurnOffLaser();
    _hit = {};
    // Called last, so an override already sees the beam off, its points collapsed and no hit.
    SwitchedOff();
}

void Laser::TurnOffLaser() {
    _positions.fill(platform::Vector3(0));
    ShowPositions();
}

void Laser::ShowPositions() {
    if (platform::LineRenderer* line = _lineRenderer.get())
        line->SetPositions({_positions.begin(), _positions.end()});
}

void Laser::Validate(platform::ValidationReport& report) {
    if (const platform::LineRenderer* line = _lineRenderer.get()) {
        if (line->widthCurve().length() < 2)
            report.Problem("_lineRenderer",
                           "the width curve needs at least two keys (the near end and the far "
                           "end, which pulses)");
        if (!line->useWorldSpace)
            report.Problem("_lineRenderer",
                           "must draw in world space (the beam's points are world points)");
    } else {
        report.Problem("_lineRenderer", "a laser needs the line that draws its beam");
    }
    // The direction is multiplied by kRayLength to place the far point on a miss, so a vector of
    // length 2 would draw the beam 200 long.
    const float length = glm::length(_rayDirection);
    if (!(length > 0))
        report.Problem("_rayDirection", "must not be zero");
    else if (std::fabs(length - 1) > 1e-3f)
        report.Problem("_rayDirection", "must be of unit length");
    if (!_rayOrigin) report.Problem("_rayOrigin", "a laser needs the point its beam starts from");
}

void Laser::Describe(platform::Fields& f) {
    f("_activeOnStart", _activeOnStart)("_lineRenderer", _lineRenderer)("_rayOrigin", _rayOrigin)(
        "_rayDirection", _rayDirection)("_rayPulseFrequency", _rayPulseFrequency)(
        "_activateSwitchesOff", _activateSwitchesOff);
}

}  // namespace Obstacles
