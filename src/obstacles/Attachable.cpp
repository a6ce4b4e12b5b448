/*
 * Ties this object to a destructible target: while enabled it listens for the target's
 * destruction, and when that comes it unparents itself.
 */
#include "obstacles/Attachable.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

void Attachable::OnEnable() {
    IDestructables* target = _target.get();
    if (!target) return;
    platform::Event<> listeners = target->OnDestructed();
    listeners.Add(this, &Attachable::Detach);
    // The edit above is on a local event; handing it back is what puts it on the target.
    target->SetOnDestructed(listeners);
}

void Attachable::OnDisable() {
    IDestructables* target = _target.get();
    if (!target) return;
    platform::Event<> listeners = target->OnDestructed();
    listeners.Remove(this, &Attachable::Detach);
    target->SetOnDestructed(listeners);
}

void Attachable::Detach() { transform().SetParent(nullptr, true); }

void Attachable::Describe(platform::Fields& f) { f("_target", _target); }

GLOOP_REGISTER(Attachable, "Attachable");
