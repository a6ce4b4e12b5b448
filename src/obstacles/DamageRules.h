#pragma once
// How damaging devices treat what they touch, by the toucher's layer: the
// player's body loses the level, a hand's ball shrinks and regrows, other
// destructible things are destroyed. Each device runs these tests in its own
// order.

#include "obstacles/ObstacleContracts.h"
#include "platform/core/LayerMask.h"

namespace platform {
class Collider;
}

namespace Obstacles {

enum class HandLookup {
    Self,             // the collider's own scene object
    SelfOrAncestors,  // its scene object or the nearest ancestor with a ball
};

// The collider is on the body mask: the level is lost. True when on the mask.
bool LoseLevelOnBody(const platform::Collider& other, platform::LayerMask bodyMask);
// The collider is on the hands mask: its ball is disabled. True when on the mask.
bool DisableHand(const platform::Collider& other, platform::LayerMask handsMask, HandLookup lookup);
// The collider's object is destructible: destroyed by `destroyer` (under the
// type rule unless `anyType`). True when the object is destructible.
bool DestroyTarget(const IDestructing* destroyer, const platform::Collider& other, bool anyType);

}  // namespace Obstacles
