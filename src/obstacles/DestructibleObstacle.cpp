/*
 * Breaks an obstacle once and for good. Destruct picks one of two ways by _switchObject, either
 * swapping two scene objects or activating a list of fragments, then switches off the colliders
 * and tells the listeners. Validate follows the same split, so it reports just the references that
 * the chosen way will use.
 */
#include "obstacles/DestructibleObstacle.h"

#include "obstacles/DisappearingFragments.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void DestructibleObstacle::Destruct() {
    if (_destructed) return;
    // Set before anything else happens, so a listener or a second destroyer that calls Destruct
    // again during the break returns at the guard above.
    _destructed = true;
    if (_switchObject) {
        if (platform::SceneObject* broken = _destructedVersion.get()) broken->SetActive(true);
        if (platform::SceneObject* whole = _wholeVersion.get()) whole->SetActive(false);
    } else {
        // Empty entries are passed over here, so one missing piece does not stop the others from
        // falling.
        for (const auto& fragment : _rigidBodies)
            if (DisappearingFragments* f = fragment.get()) f->Activate();
    }
    // Destroyers find the obstacle through its own colliders, so they sit on
    // its object and outlive the whole version: broken, it must not block.
    if (platform::Collider* c = _collider.get()) c->SetEnabled(false);
    if (platform::Collider* c = _trigger.get()) c->SetEnabled(false);
    // Raised last: listeners find Destructed() true, the looks already swapped or the pieces
    // activated, and the colliders off.
    _onDestructed.Invoke();
}

void DestructibleObstacle::Validate(platform::ValidationReport& report) {
    if (_switchObject) {
        if (!_destructedVersion)
            report.Problem("_destructedVersion", "a switching obstacle needs its broken look");
        if (!_wholeVersion)
            report.Problem("_wholeVersion", "a switching obstacle needs its whole look");
        // Destruct does no more than switch this object on. If it were already on, both looks
        // would show together before the break, and breaking would merely hide the whole one.
        if (_destructedVersion && _destructedVersion->activeSelf())
            report.Problem("_destructedVersion",
                           "must start switched off: it shows once the obstacle breaks");
    } else {
        if (_rigidBodies.empty())
            report.Problem("_rigidBodies", "an obstacle that breaks into pieces needs its pieces");
        for (size_t i = 0; i < _rigidBodies.size(); ++i)
            if (!_rigidBodies[i])
                report.Problem("_rigidBodies[" + std::to_string(i) + "]", "empty entry");
    }
    if (!_collider)
        report.Problem("_collider", "an obstacle that breaks needs the collider destroyers meet");
    if (static_cast<int32_t>(_destructType) < 0 || static_cast<int32_t>(_destructType) > 2)
        report.Problem("_destructType", "must be 0 (obstacles), 1 (draggables) or 2 (anything)");
}

void DestructibleObstacle::Describe(platform::Fields& f) {
    f("_destructType", _destructType)("_switchObject", _switchObject)(
        "_destructedVersion", _destructedVersion)("_wholeVersion", _wholeVersion)(
        "_rigidBodies", _rigidBodies)("_collider", _collider)("_trigger", _trigger)("Destructed",
                                                                                    _destructed);
}

GLOOP_REGISTER(DestructibleObstacle, "Obstacles.DestructibleObstacle");

}  // namespace Obstacles
