/*
 * Runs the shared pick-up test on each touch, then, while carried, tries the key on a touched door
 * and destroys it once that opens.
 */
#include "draggables/Key.h"

#include "obstacles/Door.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

void Key::Triggered(platform::Collider* other) {
    DraggableObject::Triggered(other);
    if (!_isDragging || !other) return;
    Obstacles::Door* door = other->gameObject()->GetComponent<Obstacles::Door>();
    if (door && door->TryOpen(_type)) {
        // Lets go of the ball before the key is destroyed.
        Detach();
        platform::Destroy(gameObject());
    }
}

void Key::Describe(platform::Fields& f) {
    DraggableObject::Describe(f);
    f("_type", _type);
}

GLOOP_REGISTER(Key, "Key");
