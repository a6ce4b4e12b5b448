#pragma once
// A dangerous beam: its centre ray and two rays along its edges find what
// it touches each physics step, and the layer damage rule applies: the
// player's body loses the level, a hand's ball shrinks and regrows, and
// anything destructible is destroyed.

#include <vector>

#include "obstacles/Laser.h"
#include "platform/core/LayerMask.h"

namespace Obstacles {

class DamagingLaser : public Laser, public IDestructing {
public:
    DestructType Type() const override { return DestructType::Anything; }
    // Destroys `target` whatever its type.
    void Destruct(IDestructables* target) override;

    const platform::Vector3& rayOffset() const { return _rayOffset; }

    void Start() override;
    void FixedUpdate() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void Damage(const platform::RaycastHit& hit, std::vector<const platform::Collider*>& handled);

    platform::LayerMask _bodyMask;
    platform::LayerMask _handsMask;
    // Perpendicular to the beam in the play plane, half its start width long.
    platform::Vector3 _rayOffset{0};
    std::vector<platform::RaycastHit> _hits;
};

}  // namespace Obstacles
