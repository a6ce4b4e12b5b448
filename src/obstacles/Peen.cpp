/*
 * Lowers a piece once when activated and destroys matching things that touch its trigger. Start
 * works out the upper and lower local positions, Activate starts the Lowering routine that blends
 * between them, and OnTriggerEnter passes what it meets to Destruct, which applies the type rule.
 * Contact handling does not look at whether the pin has dropped.
 */
#include "obstacles/Peen.h"

#include <algorithm>

#include "obstacles/TriggerReach.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void Peen::Start() {
    if (platform::Transform* pin = _movableObject.get()) _startLocalPos = pin->localPosition();
    // The drop runs down the y axis of the piece's parent: a start height of 5 with a lowering
    // height of 3 ends at 2.
    _targetLocalPos = _startLocalPos + platform::Vector3(0, -1, 0) * _loweringHeight;
    if (platform::LineRenderer* line = _lineRenderer.get()) {
        line->SetPositionCount(2);
        line->SetPosition(0, platform::Vector3(0));
        line->SetPosition(1, _targetLocalPos);
    }
}

void Peen::Activate() {
    if (_activated) return;
    // Nothing clears this flag at run time, so one drop is all a pin makes and two Lowering
    // routines cannot compete for the piece.
    _activated = true;
    StartRoutine(Lowering());
}

platform::Routine Peen::Lowering() {
    t_ = 0;
    while (true) {
        // At a speed of 5 and frames of 0.02 s, progress grows by 0.1 a frame, which makes about
        // ten frames. The clamp below keeps a larger final step from pushing the piece past its
        // target.
        t_ += platform::Time::deltaTime * _loweringSpeed;
        if (platform::Transform* pin = _movableObject.get())
            pin->SetLocalPosition(
                glm::mix(_startLocalPos, _targetLocalPos, std::clamp(t_, 0.0f, 1.0f)));
        co_await platform::NextFrame{};
        if (t_ >= 1) break;
    }
}

void Peen::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    // The lookup is on the object of the collider itself, so a destructible component on a parent
    // object is not found here.
    if (IDestructables* target = other->gameObject()->GetComponent<IDestructables>())
        Destruct(target);
}

void Peen::Destruct(IDestructables* target) {
    if (target && CanDestroy(_destructType, target->Type())) target->Destruct();
}

void Peen::Validate(platform::ValidationReport& report) {
    if (!HearsTriggers(*this))
        report.Problem(
            "",
            "a pin needs a trigger on its object (or on its rigid body) to meet what it destroys");
    if (!_movableObject) report.Problem("_movableObject", "a pin needs the piece that drops");
    if (!(_loweringSpeed > 0))
        report.Problem("_loweringSpeed",
                       "must be greater than 0 (progress per second), or the pin never lands");
    // A number outside the three types would equal no named type, leaving the pin able to destroy
    // just the targets marked Anything.
    if (static_cast<int32_t>(_destructType) < 0 || static_cast<int32_t>(_destructType) > 2)
        report.Problem("_destructType", "must be 0 (obstacles), 1 (draggables) or 2 (anything)");
}

void Peen::Describe(platform::Fields& f) {
    f("_loweringHeight", _loweringHeight)("_loweringSpeed", _loweringSpeed)(
        "_lineRenderer", _lineRenderer)("_movableObject", _movableObject)(
        "_destructType", _destructType)("_activated", _activated)("_startLocalPos", _startLocalPos)(
        "_targetLocalPos", _targetLocalPos);
}

GLOOP_REGISTER(Peen, "Obstacles.Peen");

}  // namespace Obstacles
