/*
 * Three checks for what a hazard has touched. The result tells the caller that the collider was of
 * the kind asked about, not that harm was done: it is true even with no game manager, no ball or a
 * target that resists.
 */
#include "obstacles/DamageRules.h"

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "platform/physics/Collider.h"
#include "player/BallMover.h"

namespace Obstacles {

bool LoseLevelOnBody(const platform::Collider& other, platform::LayerMask bodyMask) {
    if (!bodyMask.Contains(other.gameObject()->layer)) return false;
    if (GameManager* gm = PlayerData::gameManager.get()) gm->MakeLost();
    return true;
}

bool DisableHand(const platform::Collider& other, platform::LayerMask handsMask, HandLookup lookup) {
    if (!handsMask.Contains(other.gameObject()->layer)) return false;
    // Self looks on the hit object alone; otherwise its parents are searched too.
    BallMover* ball = lookup == HandLookup::Self ? other.gameObject()->GetComponent<BallMover>()
                                                 : other.gameObject()->GetComponentInParent<BallMover>();
    if (ball) ball->Disable();
    return true;
}

bool DestroyTarget(const IDestructing* destroyer, const platform::Collider& other, bool anyType) {
    IDestructables* target = other.gameObject()->GetComponent<IDestructables>();
    if (!target) return false;
    // No destroyer counts as Anything in CanDestroy, while anyType skips that test altogether.
    const DestructType mine = destroyer ? destroyer->Type() : DestructType::Anything;
    if (anyType || CanDestroy(mine, target->Type())) target->Destruct();
    return true;
}

}  // namespace Obstacles
