#include "obstacles/DamagingLaser.h"

#include <algorithm>

#include "draggables/Core.h"
#include "obstacles/DamageRules.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void DamagingLaser::Start() {
    Laser::Start();
    const platform::LineRenderer* line = _lineRenderer.get();
    const float halfWidth = line ? line->startWidth() * 0.5f : 0.0f;
    _rayOffset = glm::cross(_rayDirection, platform::Vector3(0, 0, 1)) * halfWidth;
}

void DamagingLaser::FixedUpdate() {
    Laser::FixedUpdate();
    if (!_activated) return;
    if (_hit.collider) _hits.push_back(_hit);
    const platform::Vector3 origin = Origin();
    // The edges keep their own hit, so `_hit` stays the centre ray's (the
    // spark sits where the centre ends).
    for (const platform::Vector3 edge : {origin + _rayOffset, origin - _rayOffset}) {
        platform::RaycastHit edgeHit;
        if (platform::Physics::Raycast(edge, _rayDirection, edgeHit, kRayLength))
            _hits.push_back(edgeHit);
    }
    std::vector<const platform::Collider*> handled;
    for (const platform::RaycastHit& hit : _hits)
        Damage(hit, handled);
    // Scratch for this step only, whatever the hits did.
    _hits.clear();
}

void DamagingLaser::Damage(const platform::RaycastHit& hit,
                           std::vector<const platform::Collider*>& handled) {
    const platform::Collider* collider = hit.collider;
    if (std::find(handled.begin(), handled.end(), collider) != handled.end()) return;
    // A hand collider on a child of its ball still reaches the ball; one with
    // no ball at all is left alone.
    if (!LoseLevelOnBody(*collider, _bodyMask) &&
        !DisableHand(*collider, _handsMask, HandLookup::SelfOrAncestors)) {
        IDestructables* target = collider->gameObject()->GetComponent<IDestructables>();
        if (!target) return;
        // A core goes off by its own rule, not by a beam.
        if (!collider->gameObject()->GetComponent<Core>()) Destruct(target);
    }
    handled.push_back(collider);
}

void DamagingLaser::Destruct(IDestructables* target) {
    if (!target) return;
    (void)target->Type();  // every type goes
    target->Destruct();
}

void DamagingLaser::Validate(platform::ValidationReport& report) {
    Laser::Validate(report);
    // It looks like a hazard; one that spares the body would lie to the player.
    if (_bodyMask.value == 0)
        report.Problem("_bodyMask", "a damaging beam must reach the body's layer");
}

void DamagingLaser::Describe(platform::Fields& f) {
    Laser::Describe(f);
    f("_bodyMask", _bodyMask)("_handsMask", _handsMask);
}

GLOOP_REGISTER(DamagingLaser, "Obstacles.DamagingLaser");

}  // namespace Obstacles
