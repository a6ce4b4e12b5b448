#include "draggables/DraggableObject.h"

#include <algorithm>
#include <cmath>

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"

namespace DraggableObjects {

using platform::Vector3;

namespace {

constexpr const char* kReturnCollision = "ReturnCollision";
// The slide to the ball's origin lasts this long (game time).
constexpr float kSlideSeconds = 0.1f;
// How fast a carried object turns its up axis toward the ball's head.
constexpr float kTurnRadiansPerSecond = 60.0f;

// The blocking thing as a destructible: the component itself, or the one on
// the referenced scene object; null when it is neither.
IDestructables* AsDestructible(platform::Object* o) {
    if (auto* d = dynamic_cast<IDestructables*>(o)) return d;
    if (auto* so = dynamic_cast<platform::SceneObject*>(o))
        return so->GetComponent<IDestructables>();
    return nullptr;
}

// `from` turned toward `to` by at most `maxRadians`, keeping its length.
Vector3 RotateTowards(const Vector3& from, const Vector3& to, float maxRadians) {
    const float length = glm::length(from);
    if (length <= 0 || glm::length(to) <= 0) return from;
    const Vector3 a = from / length, b = glm::normalize(to);
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle <= maxRadians) return b * length;
    Vector3 axis = glm::cross(a, b);
    // Opposite directions: any axis across `a` will do.
    if (glm::length(axis) < 1e-6f)
        axis = glm::cross(a, std::fabs(a.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    return glm::angleAxis(maxRadians, glm::normalize(axis)) * a * length;
}

}  // namespace

bool DraggableObject::Blocked() const {
    // A destroyed blocker reads empty; one that is not destructible is a
    // content error (validate reports it) and blocks nothing.
    const IDestructables* blocker = AsDestructible(_blockedObject.get());
    return blocker && !blocker->Destructed();
}

void DraggableObject::Triggered(platform::Collider* other) {
    if (!other || Blocked() || _isDragging) return;
    BallMover* ball = other->gameObject()->GetComponent<BallMover>();
    if (!ball || ball->currentState() != BallState::Picked || _curDelay > 0) return;
    PickUp(other, ball);
}

void DraggableObject::PickUp(platform::Collider* other, BallMover* ball) {
    // A release's pending restore would forget this ball mid-carry: cancel it.
    // The same ball is still ignored; another one gets its collisions back now.
    bool alreadyIgnored = false;
    if (IsInvoking(kReturnCollision)) {
        CancelInvoke(kReturnCollision);
        if (_ballMover.get() == ball)
            alreadyIgnored = true;
        else
            ReturnCollision();
    }

    _isDragging = true;
    transform().SetParent(&other->transform(), true);
    StartRoutine(MoveToParent());
    _ballMover = ball;
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(true);
    if (!alreadyIgnored && _collider && ball->Collider())
        platform::Physics::IgnoreCollision(_collider.get(), ball->Collider(), true);
    if (_returnHandBack) {
        ball->needState = BallState::MidAir;
    } else {
        ball->needState = BallState::Grab;
        ball->SwitchState();
    }
}

platform::Routine DraggableObject::MoveToParent() {
    float t = 0;
    const Vector3 start = transform().localPosition();
    while (t < 1) {
        t += platform::Time::deltaTime / kSlideSeconds;
        transform().SetLocalPosition(glm::mix(start, Vector3(0), std::clamp(t, 0.0f, 1.0f)));
        co_await platform::NextFrame{};
    }
}

void DraggableObject::Update() {
    if (_isDragging) {
        if (BallMover* ball = _ballMover.get();
            ball && ((!ball->selected && !_returnHandBack) ||
                     ball->currentState() == BallState::Recovering))
            Detach();
        // Also in the frame of a release: the ball is remembered until its
        // collisions come back.
        if (_rotateRelativeCenter && _ballMover && _ballMover->Head()) {
            const Vector3 toHead = _ballMover->Head()->position() - transform().position();
            if (glm::length(toHead) > 0) {
                const Vector3 up = transform().up();
                const Vector3 turned = RotateTowards(
                    up, glm::normalize(toHead), kTurnRadiansPerSecond * platform::Time::deltaTime);
                transform().SetRotation(glm::rotation(glm::normalize(up), glm::normalize(turned)) *
                                        transform().rotation());
            }
        }
    }
    _curDelay -= platform::Time::deltaTime;
}

void DraggableObject::Detach() {
    transform().SetParent(_startParent.get(), true);
    StopAllRoutines();
    _isDragging = false;
    _curDelay = _draggingDelay;
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(false);
    if (BallMover* ball = _ballMover.get()) {
        Invoke(kReturnCollision, _draggingDelay, [this] { ReturnCollision(); });
        if (ball->currentState() != BallState::Recovering) ball->needState = BallState::Picked;
    }
}

void DraggableObject::ReturnCollision() {
    BallMover* ball = _ballMover.get();
    if (ball && _collider && ball->Collider())
        platform::Physics::IgnoreCollision(_collider.get(), ball->Collider(), false);
    _ballMover.reset();
}

void DraggableObject::SelfDestroy() {
    OnDestroyed.Invoke(this);
    platform::Destroy(gameObject());
}

void DraggableObject::Start() {
    _startParent = transform().parent();
}

void DraggableObject::Validate(platform::ValidationReport& report) {
    if (_blockedObject && !AsDestructible(_blockedObject.get()))
        report.Problem(
            "_blockedObject",
            "must be a destructible object (IDestructables); it blocks nothing as it is");
    if (!_rigidBody) report.Problem("_rigidBody", "a draggable object needs its rigid body");
}

void DraggableObject::Describe(platform::Fields& f) {
    f("_draggingDelay", _draggingDelay)("_returnHandBack", _returnHandBack)(
        "_blockedObject", _blockedObject)("_rigidBody", _rigidBody)("_collider", _collider)(
        "_rotateRelativeCenter", _rotateRelativeCenter);
}

}  // namespace DraggableObjects
