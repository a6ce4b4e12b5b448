#pragma once
// Whether a device hears trigger contacts at all: they reach the behaviours
// on the trigger's own object and on the object of the rigid body it moves
// with, nowhere else.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Obstacles {

inline bool HearsTriggers(const platform::Behaviour& device) {
    const platform::SceneObject* self = device.gameObject();
    for (platform::Collider* c : self->GetComponents<platform::Collider>())
        if (c->isTrigger) return true;
    if (!self->GetComponent<platform::Rigidbody>()) return false;
    // Triggers below that ride on this object's body, not on one of their own.
    for (platform::Collider* c : self->GetComponentsInChildren<platform::Collider>(true)) {
        if (!c->isTrigger) continue;
        const platform::Transform* t = &c->transform();
        while (t && !t->gameObject()->GetComponent<platform::Rigidbody>())
            t = t->parent();
        if (t && t->gameObject() == self) return true;
    }
    return false;
}

}  // namespace Obstacles
