#pragma once
// Base of every object a ball can pick up and carry (boxes, keys, cores,
// coins). The object picks itself up: its trigger watches for a ball in
// Picked, it parents itself to that ball and tells the ball which state to
// take; it lets go when the ball is let go or recovers, then cools down.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

class BallMover;

namespace platform {
class Collider;
class Rigidbody;
class Transform;
}  // namespace platform

namespace DraggableObjects {

class DraggableObject : public platform::Behaviour {
public:
    // Cool-down after a release, and the delay after which the releasing
    // ball collides with the object again.
    float _draggingDelay = 0.5f;
    // Turn the object's up axis toward the carrying ball's head.
    bool _rotateRelativeCenter = false;

    // Raised by SelfDestroy just before the object goes (the spawner listens).
    platform::Event<DraggableObject*> OnDestroyed;

    // The pick-up test, on every trigger enter.
    virtual void Triggered(platform::Collider* other);
    // Lets go: back under the start parent, dynamic again, cooling down.
    virtual void Detach();
    // Announces OnDestroyed, then destroys the object.
    virtual void SelfDestroy();

    bool isDragging() const { return _isDragging; }
    BallMover* ballMover() const { return _ballMover.get(); }
    float curDelay() const { return _curDelay; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) final { Triggered(other); }
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

protected:
    // Sends the ball back to MidAir on pick-up, and keeps the object carried
    // when the ball is no longer selected (the hands' balls).
    bool _returnHandBack = false;
    // Something destructible that must be destroyed before this can be
    // picked up: a component implementing IDestructables, or an object
    // carrying one.
    platform::Ref<platform::Object> _blockedObject;
    platform::Ref<platform::Rigidbody> _rigidBody;
    // The solid collider; the trigger that meets balls is another one.
    platform::Ref<platform::Collider> _collider;

    bool _isDragging = false;
    // The carrying ball, kept after a release until collisions come back.
    platform::Ref<BallMover> _ballMover;
    // Counts down every frame, below zero too.
    float _curDelay = 0;
    platform::Ref<platform::Transform> _startParent;

    // Restores collisions with the remembered ball and forgets it; run by name
    // `_draggingDelay` seconds after a release.
    void ReturnCollision();
    // Slides to the carrying ball's origin in 0.1 s of game time.
    platform::Routine MoveToParent();
    // Set, not destroyed and not yet destructed: nothing may take the object.
    bool Blocked() const;
    // The pick-up itself, once a subclass's tests have passed: carried by
    // `ball`, whose collider `other` touched the object.
    void PickUp(platform::Collider* other, BallMover* ball);
};

}  // namespace DraggableObjects
