#pragma once
// A beam from an origin along a fixed world direction, traced by a ray every
// physics step and drawn by a line renderer whose far-end width pulses.
// Buttons, receivers and valves' partners switch it on and off; what the
// beam does to what it rests on is up to the kind of laser.

#include <array>
#include <vector>

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/render/AnimationCurve.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace Obstacles {

class Laser : public Obstacle, public IActivatable {
public:
    static constexpr int kPointCount = 11;  // ten equal segments
    static constexpr float kRayLength = 100;

    // Switches the beam on (off when `_activateSwitchesOff`); a second call
    // changes nothing. A beam switched on is drawn from the next physics step.
    void Activate() override;
    // Switches the beam off (on when `_activateSwitchesOff`): the points
    // collapse at once.
    void Deactivate() override;
    // All points to the zero point.
    void TurnOffLaser();

    bool activated() const { return _activated; }
    // The latest centre ray found something (never dereference its collider
    // later than the step that cast it).
    bool hasHit() const { return _hit.collider != nullptr; }
    const platform::RaycastHit& hit() const { return _hit; }
    const std::array<platform::Vector3, kPointCount>& positions() const { return _positions; }
    const platform::Vector3& rayDirection() const { return _rayDirection; }
    platform::Transform* rayOrigin() const { return _rayOrigin.get(); }
    platform::LineRenderer* lineRenderer() const { return _lineRenderer.get(); }

    void Start() override;
    void FixedUpdate() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

protected:
    // Where the beam starts (the origin's position, or this object's without one).
    platform::Vector3 Origin() const;
    // The beam has just gone from on to off.
    virtual void SwitchedOff() {}

    bool _activeOnStart = true;
    platform::Ref<platform::LineRenderer> _lineRenderer;
    platform::Ref<platform::Transform> _rayOrigin;
    // World space, used as authored (not turned with the origin); unit length.
    platform::Vector3 _rayDirection{1, 0, 0};
    float _rayPulseFrequency = 1;
    // A button then switches a beam that is on at start off, and a held
    // button keeps it off while pressed.
    bool _activateSwitchesOff = false;
    bool _activated = false;
    std::array<platform::Vector3, kPointCount> _positions{};
    std::vector<platform::Keyframe> _keys;
    platform::AnimationCurve _widthCurve;
    platform::RaycastHit _hit;

private:
    void SetOn(bool on);
    void ShowPositions();
};

}  // namespace Obstacles
