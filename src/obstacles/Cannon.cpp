/*
 * Holds at most one core and lets the animation decide when it goes. Trigger callbacks pick the
 * core through Loadable, Load stores it and sets the animator's trigger, and the clip's event
 * comes back through OnAnimationEvent to Shot. Time can pass between loading and the event, so
 * Shot checks the core again, and the held core's exit in between empties the cannon.
 */
#include "obstacles/Cannon.h"

#include "draggables/Core.h"
#include "obstacles/TriggerReach.h"
#include "platform/anim/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void Cannon::Start() {
    _shotParamID = platform::Animator::StringToHash(kShotTrigger);
}

Core* Cannon::Loadable(platform::Collider* other) {
    Core* core = other ? other->gameObject()->GetComponent<Core>() : nullptr;
    if (!core || core->destroyed() || core->destructable() || core->isDragging()) return nullptr;
    return core;
}

void Cannon::Load(Core* core) {
    _core = platform::Ref<Core>(core);
    // The id is still 0 if a core gets here before Start has run, so the name is then hashed on
    // the spot.
    if (platform::Animator* animator = _animator.get())
        animator->SetTrigger(_shotParamID != 0 ? _shotParamID
                                               : platform::Animator::StringToHash(kShotTrigger));
}

void Cannon::OnTriggerEnter(platform::Collider* other) {
    // A later core takes the place of one still waiting: the last one in
    // goes. The same core's second collider changes nothing.
    if (Core* core = Loadable(other); core && core != _core.get()) Load(core);
}

void Cannon::OnTriggerStay(platform::Collider* other) {
    // A core carried in and let go in the cup never enters again; an empty
    // cannon takes it as it lies there.
    if (_core) return;
    if (Core* core = Loadable(other)) Load(core);
}

void Cannon::OnTriggerExit(platform::Collider* other) {
    Core* core = other ? other->gameObject()->GetComponent<Core>() : nullptr;
    // Another core leaving must not empty the cannon, so only the held one counts.
    if (core && core == _core.get()) _core = {};
}

void Cannon::Shot() {
    Core* core = _core.get();
    // Emptied before the checks, so a core that can no longer be launched does not keep the cannon
    // from taking the next.
    _core = {};
    if (!core || core->destroyed() || core->isDragging()) return;
    // Up is the world's, whatever the cannon's tilt. An impulse of 5 sends a core of mass 2 off at
    // 2.5 units per second.
    core->Launch(platform::Vector3(0, 1, 0) * _shotForce);
}

void Cannon::OnAnimationEvent(std::string_view functionName) {
    if (functionName == kShotEvent) Shot();
}

void Cannon::Validate(platform::ValidationReport& report) {
    if (!HearsTriggers(*this))
        report.Problem(
            "", "a cannon needs a trigger on its object (or on its rigid body) to take a core in");
    platform::Animator* animator = _animator.get();
    if (!animator) {
        report.Problem("_animator", "a cannon needs the animator whose shot launches the core");
        // The next checks call the animator, so without one the validation ends here.
        return;
    }
    if (animator->gameObject() != gameObject())
        report.Problem("_animator",
                       "must be on the cannon's own object: its events reach only that object");
    if (!animator->HasParameter(platform::Animator::StringToHash(kShotTrigger)))
        report.Problem("_animator", "the animator has no \"shot\" trigger");
    bool calls = false;
    for (const platform::AnimationClip& clip : animator->animationClips())
        for (const platform::AnimationEvent& e : clip.events)
            calls = calls || e.functionName == kShotEvent;
    if (!calls)
        report.Problem("_animator",
                       "no clip raises the \"Shot\" event, so no core is ever launched");
    if (!(_shotForce > 0)) report.Problem("_shotForce", "must be greater than 0");
}

void Cannon::Describe(platform::Fields& f) {
    f("_shotForce", _shotForce)("_animator", _animator)("_core", _core);
}

GLOOP_REGISTER(Cannon, "Obstacles.Cannon");

}  // namespace Obstacles
