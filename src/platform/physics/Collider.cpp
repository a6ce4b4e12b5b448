/*
 * Registers a collider with the current physics world while it is enabled, and finds the rigid
 * body it moves with.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
    if (registered_) {
        if (PhysicsWorld* w = PhysicsWorld::Current()) {
            // The world fills in attached_, so its structure is synced before the pointer is read.
            w->SyncStructure();
            return attached_;
        }
    }
    // Without a registration or a world, the nearest enabled body wins, starting at the collider's
    // own object.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

int Collider::layer() const {
    return gameObject()->layer;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::Describe(Fields& f) {
    f("isTrigger", isTrigger);
}

}  // namespace platform
