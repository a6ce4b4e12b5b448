/*
 * Handles a contact in two independent steps: a ball may pick the coin up, and an object with the
 * player's tag collects it. A blocked coin does neither. Pick-up and release reuse the base's
 * steps, with wider ball states for the first and a body that stays kinematic after the second.
 */
#include "draggables/Coin.h"

#include "game/Tags.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"

namespace {
platform::StaticReset s_reset{[] { Coin::OnCollected() = {}; }};
}

platform::Event<Coin*>& Coin::OnCollected() {
    // Created on first use, so it exists whenever other code asks for it, even during static
    // initialization.
    static platform::Event<Coin*> e;
    return e;
}

void Coin::Triggered(platform::Collider* other) {
    if (!other || Blocked()) return;
    platform::Log::Info("COIN TRIGGER");
    BallMover* ball = other->gameObject()->GetComponent<BallMover>();
    // The base's own check takes only Picked, so it is written out here with Grab added. The delay
    // set at release must have run out, or the coin would stick again at once.
    if (!_isDragging && ball &&
        (ball->currentState() == BallState::Picked || ball->currentState() == BallState::Grab) &&
        _curDelay <= 0) {
        platform::Log::Info("COIN TRIGGER1");
        PickUp(other, ball);
    }
    // Two of the body's colliders can touch it in one step: collected once.
    if (!collected_ && other->gameObject()->CompareTag(Tags::_Player)) {
        collected_ = true;
        // The offset is added without the coin's rotation: a coin at (2, 3, 0) with _center (0, 1,
        // 0) shows the effect at (2, 4, 0) however it is turned.
        if (platform::Template* fx = _collectFX.get())
            platform::Instantiate(fx, transform().position() + _center,
                                  platform::IdentityRotation());
        // Raised before Destroy, so listeners get a coin they can still read.
        OnCollected().Invoke(this);
        platform::Destroy(gameObject());
    }
}

void Coin::Detach() {
    DraggableObject::Detach();
    // A coin let go stays where it is.
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(true);
}

void Coin::Describe(platform::Fields& f) {
    DraggableObject::Describe(f);
    f("_collectFX", _collectFX)("_center", _center);
}

GLOOP_REGISTER(Coin, "Coin");
