/*
 * Turns a carriable object into a bomb with one switch, the inherited _destructable flag: Start
 * clears it, Launch sets it, and a contact while it is set leads to Explode. The blast treats what
 * it finds by component first and by layer second, then ends in SelfDestroy. The off-screen timer
 * ends there too, so a core can vanish with its particle effect but without a blast.
 */
#include "draggables/Core.h"

#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"

namespace {
constexpr const char* kSelfDestroy = "SelfDestroy";
}

void Core::Start() {
    DestructableObject::Start();
    // The inherited default is true; left so, a resting core would go off at its first contact.
    _destructable = false;  // a core lying in the level is inert
}

void Core::Launch(const platform::Vector3& force) {
    if (platform::Rigidbody* rb = _rigidBody.get())
        rb->AddForce(force, platform::ForceMode::Impulse);
    _destructable = true;
}

void Core::Triggered(platform::Collider* other) {
    // Contacts can still arrive after the core has gone off; they must not start a second blast.
    if (_destroyed) return;
    // Runs first so that the base can pick up an unarmed core, or let an armed one destroy what it
    // touched by the type rule. A null collider ends the base call only: an armed core still
    // explodes.
    DestructableObject::Triggered(other);
    if (_destructable) Explode();
}

void Core::Explode() {
    const platform::Vector3 center = transform().position();
    GameFeedback::Raise(FeedbackKind::Exploded, center);
    for (platform::Collider* c : platform::Physics::OverlapSphere(center, _explosionRadius)) {
        platform::SceneObject* o = c ? c->gameObject() : nullptr;
        // The core's own collider lies inside the sphere too.
        if (!o || o == gameObject()) continue;
        // The blast does not ask the type rule. It may also reach something the contact has just
        // destroyed, or one object through two colliders, so targets must bear a repeated
        // Destruct, as Box does by returning early. A destructible on a body or hands layer is
        // only destroyed, since this test comes first.
        if (IDestructables* target = o->GetComponent<IDestructables>()) {
            target->Destruct();
        } else if (_bodyMask.Contains(o->layer)) {
            if (GameManager* gm = PlayerData::gameManager.get()) gm->MakeLost();
        } else if (_handsMask.Contains(o->layer)) {
            // A hand's collider without a ball is a content slip: it must not
            // stop the explosion half-way and leave an armed core behind.
            if (BallMover* ball = o->GetComponentInParent<BallMover>())
                ball->Disable();
            else
                platform::Log::Error("{}: the core's explosion met a hand collider with no ball",
                                     o->name);
        }
    }
    SelfDestroy();
}

void Core::SelfDestroy() {
    if (_destroyed) return;
    DestructableObject::SelfDestroy();
    _destroyed = true;
    if (platform::Template* fx = _explosionParticle.get())
        platform::Instantiate(fx, transform().position(), transform().rotation());
}

void Core::OnBecameInvisible() {
    // Applies to unarmed cores as well. With a delay of 0.5, a core that leaves view at 2.0 s and
    // returns at 2.3 s is kept, because OnBecameVisible cancels the call by this name.
    Invoke(kSelfDestroy, _invisibleDestroyDelay, [this] { SelfDestroy(); });
}

void Core::OnBecameVisible() {
    CancelInvoke(kSelfDestroy);
}

void Core::Describe(platform::Fields& f) {
    DestructableObject::Describe(f);
    f("_explosionRadius", _explosionRadius)("_explosionParticle", _explosionParticle)(
        "_bodyMask", _bodyMask)("_handsMask", _handsMask)("_invisibleDestroyDelay",
                                                          _invisibleDestroyDelay);
}

GLOOP_REGISTER(Core, "Core");
