/*
 * Adds breaking to a carriable object: a contact first goes through the base's pick-up check, and
 * then, while the object is armed, destroys the touched destructible if the type rule allows.
 */
#include "draggables/DestructableObject.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

void DestructableObject::Triggered(platform::Collider* other) {
    DraggableObject::Triggered(other);
    if (!other || !_destructable) return;
    if (IDestructables* target = other->gameObject()->GetComponent<IDestructables>())
        Destruct(target);
}

void DestructableObject::Destruct(IDestructables* target) {
    // Tests the armed flag again because this method is public and can be called without passing
    // through Triggered.
    if (target && _destructable && Obstacles::CanDestroy(_destructType, target->Type()))
        target->Destruct();
}

void DestructableObject::Describe(platform::Fields& f) {
    DraggableObject::Describe(f);
    f("_destructType", _destructType)("_destructable", _destructable);
}

GLOOP_REGISTER(DestructableObject, "DestructableObject");
