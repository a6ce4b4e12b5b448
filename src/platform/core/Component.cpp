/*
 * Forwards the calls that components and behaviours make on themselves to their scene object or to
 * the World, which runs the routines and delayed calls. The scene object pointer is used
 * unchecked, so a component must be attached before these calls are made.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the World is told, so that it already sees the new state when it reacts.
    enabled_ = value;
    World::Get().OnBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts, not enabled_: a disabled behaviour on an active object
    // can still start a routine. A refusal returns an empty handle.
    if (!gameObject()->activeInHierarchy()) {
        Log::Error("A routine could not be started on '{}': the object is inactive",
                   gameObject()->name);
        return {};
    }
    return World::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { World::Get().routines().Stop(handle); }
void Behaviour::StopAllRoutines() { World::Get().routines().StopAll(this); }

void Behaviour::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
    World::Get().AddInvoke(this, name, seconds, std::move(fn));
}
void Behaviour::CancelInvoke(std::string_view name) { World::Get().CancelInvoke(this, name); }
void Behaviour::CancelInvoke() { World::Get().CancelInvoke(this, ""); }
bool Behaviour::IsInvoking(std::string_view name) const {
    return World::Get().IsInvoking(this, name);
}

}  // namespace platform
