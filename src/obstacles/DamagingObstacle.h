#pragma once
// A hazard's trigger (spikes, a saw's blade): the player's body touching it
// loses the level, a ball touching it shrinks and regrows, and destructible
// things that the type rule allows are destroyed.

#include "obstacles/ObstacleContracts.h"
#include "platform/core/LayerMask.h"

namespace Obstacles {

class DamagingObstacle : public Obstacle, public IDestructing {
public:
    DestructType Type() const override { return _destructType; }
    // Destroys `target` when the type rule allows.
    void Destruct(IDestructables* target) override;

    void OnTriggerEnter(platform::Collider* other) override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::LayerMask _bodyMask;
    platform::LayerMask _handsMask;
    DestructType _destructType = DestructType::Anything;
};

}  // namespace Obstacles
