/*
 * Turns a trigger contact into one of three outcomes, tried in a fixed order: the level is lost, a
 * hand's ball is disabled, or the object touched is offered for destruction. The two masks decide
 * the first two, and the type rule in Destruct limits the third.
 */
#include "obstacles/DamagingObstacle.h"

#include "obstacles/DamageRules.h"
#include "obstacles/TriggerReach.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void DamagingObstacle::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    // First match wins. A hands-mask collider with no ball above it is
    // left alone: it is neither the body nor something to destroy.
    if (LoseLevelOnBody(*other, _bodyMask)) return;
    if (DisableHand(*other, _handsMask, HandLookup::SelfOrAncestors)) return;
    // False keeps the type rule in force, so a target that _destructType does not cover survives
    // the touch.
    DestroyTarget(this, *other, false);
}

void DamagingObstacle::Destruct(IDestructables* target) {
    if (target && CanDestroy(_destructType, target->Type())) target->Destruct();
}

void DamagingObstacle::Validate(platform::ValidationReport& report) {
    if (!HearsTriggers(*this))
        report.Problem("",
                       "a damaging obstacle needs a trigger on its object (or on its rigid body) "
                       "to feel what touches it");
    if (_bodyMask.value == 0 && _handsMask.value == 0)
        report.Problem("_bodyMask",
                       "a damaging obstacle with neither a body nor a hands mask harms no one");
    // OnTriggerEnter tests the body first. With a body mask of binary 011 and a hands mask of 110,
    // a collider on the shared middle layer loses the level and never reaches DisableHand.
    if (_bodyMask.value & _handsMask.value)
        report.Problem("_handsMask",
                       "shares layers with _bodyMask; those always count as the body");
    if (static_cast<int32_t>(_destructType) < 0 || static_cast<int32_t>(_destructType) > 2)
        report.Problem("_destructType", "must be 0 (obstacles), 1 (draggables) or 2 (anything)");
}

void DamagingObstacle::Describe(platform::Fields& f) {
    f("_bodyMask", _bodyMask)("_handsMask", _handsMask)("_destructType", _destructType);
}

GLOOP_REGISTER(DamagingObstacle, "Obstacles.DamagingObstacle");

}  // namespace Obstacles
