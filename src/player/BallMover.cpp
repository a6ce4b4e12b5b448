/*
 * Moves a ball through its states: free in the air, held, stuck to a wall, recovering or gliding
 * to the finish. A state is requested by writing needState, and FixedUpdate applies it through
 * SwitchState, which sets up the body, collider and blob and may raise feedback. WallsCheck looks
 * for walls and leaves its result in nearWall, _wallPosition and _wallNormal, which steering,
 * sticking and the blob's scale then read. A held ball steers toward needPosition, while a
 * released one with a wall near flies to that wall and sticks. Disable differs: it switches at
 * once and starts the Recovering routine.
 */
#include "player/BallMover.h"

#include <algorithm>
#include <optional>

#include "game/GameFeedback.h"
#include "game/PlayerData.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "player/BlobScaler.h"
#include "player/GameCore.h"
#include "player/JellyMesh.h"
#include "player/RopeSolver.h"

using platform::Physics;
using platform::RaycastHit;
using platform::Time;
using platform::Vector3;

namespace {
constexpr float kProbeReach = 0.8f;     // line-cast probe, each way
constexpr float kSweepReach = 0.6f;     // sphere-cast probe around the target
constexpr float kSweepRadius = 0.1f;
constexpr float kStickOffset = 0.1f;    // the stick point sits this far off the surface
// Compared with a squared length, so the real distance is about 0.32 units.
constexpr float kStickDistance2 = 0.1f; // squared distance at which a ball sticks
constexpr float kLandingSpeed = 1.5f;   // slower contacts of a free ball are no landing
constexpr float kLandingGap = 0.25f;    // seconds before the next landing is told
}  // namespace

void BallMover::Awake() {
    if (JellyMesh* jelly = _jellyMesh.get()) jelly->SetEnabled(false);
    needState = BallState::MidAir;
    currentState_ = BallState::MidAir;
    if (platform::Renderer* r = _renderer.get()) _meshMaterial = r->material();
    // Untinted, a ball shows its own colour (what a texture would give it).
    if (_meshMaterial) _untinted = _meshMaterial->color();
}

// Applies needState to the components and then makes it the current state. Each component may be
// absent and is then skipped.
void BallMover::SwitchState() {
    platform::Rigidbody* rb = _rigidbody.get();
    platform::Collider* col = _collider.get();
    BlobScaler* blob = _blobScaler.get();
    auto free = [&] {
        if (blob) {
            blob->state = BlobState::MidAir;
            blob->normalScale = 1;
        }
    };
    const BallState was = currentState_;
    switch (needState) {
        case BallState::MidAir:
        case BallState::Recovering:
            if (rb) {
                rb->SetVelocity(Vector3(0));
                rb->SetIsKinematic(false);
                rb->SetUseGravity(true);
            }
            _stickTime = 0;
            // Recovering shares the free-fall setup but keeps the collider off, so the shrinking
            // ball touches nothing; the change to MidAir turns it back on.
            if (col) col->SetEnabled(needState == BallState::MidAir);
            free();
            break;
        case BallState::Picked:
            if (rb) {
                rb->SetIsKinematic(false);
                rb->SetVelocity(Vector3(0));
                rb->SetUseGravity(false);
            }
            if (col) col->SetEnabled(true);
            free();
            break;
        case BallState::Sticked:
            if (rb) {
                rb->SetVelocity(Vector3(0));
                // The rope may have pulled the ball off its stick point since
                // it was put there; it sits on the wall, not beside it.
                if (!finished && nearWall) {
                    const Vector3 d = rb->position() - _wallPosition;
                    if (glm::dot(d, d) < kStickDistance2) rb->SetPosition(_wallPosition);
                }
                rb->SetIsKinematic(true);
            }
            if (col) col->SetEnabled(true);
            if (blob) {
                blob->state = BlobState::Sticked;
                // On a side wall, normal (1, 0), the scale is 0.925; on a floor or ceiling, normal
                // (0, 1), it is 1.075.
                blob->normalScale =
                    finished ? 1 : 1 - 0.075f * (std::abs(_wallNormal.x) - std::abs(_wallNormal.y));
            }
            break;
        case BallState::Finish:
            if (rb) rb->SetIsKinematic(true);
            break;
        case BallState::Grab:
            if (rb) {
                rb->SetIsKinematic(false);
                rb->SetUseGravity(false);
            }
            if (col) col->SetEnabled(true);
            break;
        case BallState::Attached:
            if (rb) {
                rb->SetIsKinematic(true);
                rb->SetUseGravity(false);
            }
            if (col) col->SetEnabled(false);
            break;
    }
    // Set before the feedback call, which compares the new current state with the one passed in.
    currentState_ = needState;
    RaiseFeedback(was);
}

void BallMover::OnCollisionEnter(const platform::Collision& collision) {
    if (currentState_ != BallState::MidAir) return;
    const Vector3& v = collision.relativeVelocity;
    if (glm::dot(v, v) < kLandingSpeed * kLandingSpeed) return;
    // A negative landedAt_ means there is no earlier landing to measure the gap from.
    if (landedAt_ >= 0 && Time::time - landedAt_ < kLandingGap) return;
    landedAt_ = Time::time;
    GameFeedback::Raise(FeedbackKind::BallLanded, transform().position(), _playerBall);
}

void BallMover::RaiseFeedback(BallState was) {
    const bool held = was == BallState::Picked || was == BallState::Grab;
    std::optional<FeedbackKind> kind;
    if (currentState_ == BallState::Picked && !held) kind = FeedbackKind::BallPicked;
    // Let go beside a wall, a ball goes from held to stuck in one step.
    if (currentState_ == BallState::Sticked && (was == BallState::MidAir || held))
        kind = FeedbackKind::BallSticked;
    // Let go near a wall, the ball flies onto it and sticks: that is the sound then.
    if (currentState_ == BallState::MidAir && held && !nearWall) kind = FeedbackKind::BallDropped;
    if (kind) GameFeedback::Raise(*kind, transform().position(), _playerBall, gameObject());
}

void BallMover::Disable() {
    // A second call during recovery would start a second routine, and both would fight over the
    // scale.
    if (currentState_ == BallState::Recovering) return;
    needState = BallState::Recovering;
    // Switched here rather than in the next FixedUpdate, so the collider is off before the routine
    // starts.
    SwitchState();
    StartRoutine(Recovering());
}

// Shrinks the ball to nothing in 0.1 seconds, waits _recoveringDelay, then grows it back over
// _recoveringTime. The x scale stands for all three axes, so the ball comes back uniformly scaled.
platform::Routine BallMover::Recovering() {
    co_await platform::NextFrame{};
    float t = 0;
    float startScale = transform().localScale().x;
    float targetScale = 0;
    const float recorded = startScale;
    while (t < 1) {
        t += Time::deltaTime / 0.1f;
        // The last step usually carries t past 1; the clamp makes the scale end exactly on its
        // target.
        const float s = glm::mix(startScale, targetScale, std::clamp(t, 0.0f, 1.0f));
        transform().SetLocalScale(Vector3(s));
        co_await platform::NextFrame{};
    }
    co_await platform::Seconds{_recoveringDelay};
    t = 0;
    targetScale = recorded;
    startScale = transform().localScale().x;
    while (t < 1) {
        t += Time::deltaTime / _recoveringTime;
        const float s = glm::mix(startScale, targetScale, std::clamp(t, 0.0f, 1.0f));
        transform().SetLocalScale(Vector3(s));
        co_await platform::NextFrame{};
    }
    // This is a request only: the collider and blob change when the next FixedUpdate calls
    // SwitchState.
    needState = BallState::MidAir;
}

void BallMover::MoveToStartPoint(const Vector3& position) {
    transform().SetPosition(position);
    if (platform::Rigidbody* rb = _rigidbody.get()) rb->SetPosition(position);
    // Called for the wall it records, not for the returned point: with a wall in reach, nearWall
    // makes FixedUpdate pull an unselected ball onto it.
    WallsCheck(position);
}

void BallMover::SetWall(const Vector3& point, const Vector3& normal) {
    // The stick point lies off the surface along the normal: a wall at x 2 facing left, normal
    // (-1, 0), gives x 1.9.
    _wallPosition = point + kStickOffset * normal;
    nearWall = true;
    _wallNormal = platform::Vector2(normal.x, normal.y);
}

// Probes for walls around a resting point and returns it moved to the stick point on each axis
// where a hit was accepted. The right side is tried before the left, and up before down; the first
// hit ends each pair.
Vector3 BallMover::WallsCheck(const Vector3& rayStart) {
    nearWall = false;
    Vector3 q = rayStart;
    float best = 1000;
    RaycastHit hit;
    if (Physics::Linecast(q, q + Vector3(kProbeReach, 0, 0), hit, _wallsLayer) ||
        Physics::Linecast(q, q - Vector3(kProbeReach, 0, 0), hit, _wallsLayer)) {
        SetWall(hit.point, hit.normal);
        // Without a side hit, best stays at 1000 and a floor or ceiling in reach is taken. With a
        // side wall 0.3 away, a floor at 0.5 is ignored.
        best = std::min(hit.distance, 1000.0f);
        q.x = _wallPosition.x;
    }
    if ((Physics::Linecast(q, q + Vector3(0, kProbeReach, 0), hit, _wallsLayer) ||
         Physics::Linecast(q, q - Vector3(0, kProbeReach, 0), hit, _wallsLayer)) &&
        hit.distance < best) {
        // A floor or ceiling wins only when it is strictly closer.
        SetWall(hit.point, hit.normal);
        q.y = _wallPosition.y;
    }
    return q;
}

// Finds where a move toward the target may end. A wall on the way stops it at that wall's stick
// point; otherwise the target is pushed off walls close beside it, first in x, then in y. In a
// corner both axes are corrected, but the recorded wall is the vertical probe's, whatever the
// distances.
Vector3 BallMover::WallsCheck(const Vector3& currentPosition, const Vector3& target) {
    nearWall = false;
    RaycastHit hit;
    const Vector3 way = target - currentPosition;
    const float distance = glm::length(way);
    // A zero-length way has no direction, and dividing by it would give an invalid vector.
    if (distance > 0 &&
        Physics::SphereCast(currentPosition, kSweepRadius, way / distance, hit, distance, _wallsLayer)) {
        SetWall(hit.point, hit.normal);
        return _wallPosition;
    }
    Vector3 r = target;
    if (Physics::SphereCast(r, kSweepRadius, Vector3(1, 0, 0), hit, kSweepReach, _wallsLayer) ||
        Physics::SphereCast(r, kSweepRadius, Vector3(-1, 0, 0), hit, kSweepReach, _wallsLayer)) {
        SetWall(hit.point, hit.normal);
        r.x = _wallPosition.x;
    }
    if (Physics::SphereCast(r, kSweepRadius, Vector3(0, 1, 0), hit, kSweepReach, _wallsLayer) ||
        Physics::SphereCast(r, kSweepRadius, Vector3(0, -1, 0), hit, kSweepReach, _wallsLayer)) {
        SetWall(hit.point, hit.normal);
        r.y = _wallPosition.y;
    }
    return r;
}

void BallMover::FixedUpdate() {
    // Changes requested further down wait here for the next step. It also comes before the
    // finished test, so the Sticked state requested at the end of the glide is still applied.
    if (needState != currentState_) SwitchState();
    if (currentState_ == BallState::Finish) {
        FinishGlide();
        return;
    }
    if (finished) return;
    const bool held = currentState_ == BallState::Picked || currentState_ == BallState::Grab ||
                      currentState_ == BallState::Attached;
    // A ball in mid-air is not probed here and keeps the wall it had when released; MoveToWall
    // refreshes that through SteerToward.
    if (currentState_ != BallState::MidAir) {
        WallsCheck(transform().position());
        if (held && !selected) needState = BallState::MidAir;  // the player has let go
        if (currentState_ == BallState::Sticked && !nearWall) {
            // The wall is gone.
            if (selected) {
                needState = BallState::Picked;
            } else if (!PlayerData::switchingLevel) {
                needState = BallState::MidAir;
            }
        }
    }
    // This also catches a held ball in the step it is let go. If it is close enough, MoveToWall
    // replaces the MidAir request above with Sticked.
    if (nearWall && !selected && currentState_ != BallState::Sticked && currentState_ != BallState::Recovering) {
        MoveToWall(_wallPosition);
        return;
    }
    if (currentState_ == BallState::Picked || currentState_ == BallState::Grab) SteerToward(needPosition);
}

void BallMover::MoveToWall(const Vector3& w) {
    platform::Rigidbody* rb = _rigidbody.get();
    if (!rb) return;
    const Vector3 d = rb->position() - w;
    // Close enough, the ball is placed on the stick point and asks to stick; farther away it keeps
    // flying there, and the next steps test again.
    if (glm::dot(d, d) < kStickDistance2) {
        needState = BallState::Sticked;
        rb->MovePosition(w);
    } else {
        SteerToward(w);
    }
}

void BallMover::SteerToward(const Vector3& p) {
    platform::Rigidbody* rb = _rigidbody.get();
    if (!rb) return;
    const Vector3 a = WallsCheck(rb->position(), p);
    // This velocity would cover the whole way in one physics step. Half of the difference is
    // applied, which softens the motion: 0.2 units away with a 0.02 second step, desired is 10,
    // and a resting ball gets 5.
    const Vector3 desired = (a - rb->position()) / Time::fixedDeltaTime;
    const Vector3 v = rb->velocity();
    rb->SetVelocity(v + 0.5f * (desired - v));
}

void BallMover::FinishGlide() {
    platform::Rigidbody* rb = _rigidbody.get();
    if (!rb) return;
    const Vector3 d = rb->position() - _finishPosition;
    if (glm::dot(d, d) > 0.01f) {
        // Each step covers a share of the remaining way, 20 percent at a 0.02 second step, so the
        // ball slows as it nears. Within 0.1 units it is placed exactly.
        rb->MovePosition(glm::mix(rb->position(), _finishPosition, std::clamp(Time::fixedDeltaTime * 10, 0.0f, 1.0f)));
    } else {
        rb->MovePosition(_finishPosition);
        finished = true;
        needState = BallState::Sticked;
    }
}

void BallMover::Update() {
    if (!_meshMaterial) return;
    const GameCore* core = PlayerData::gameCore.get();
    const bool last = currentState_ == BallState::Sticked && core && core->CheckStickedBalls() == 1;
    // Written each frame in both cases, so the tint goes away by itself once the ball leaves the
    // wall or the count is no longer one.
    _meshMaterial->SetColorMain(last ? kLastBallTint : _untinted);
}

void BallMover::Describe(platform::Fields& f) {
    f("_playerBall", _playerBall)("_wallsLayer", _wallsLayer)("_collider", _collider)("_head", _head)(
        "_jellyMesh", _jellyMesh)("_blobScaler", _blobScaler)("_sparclesGO", _sparclesGO)("_renderer", _renderer)(
        "_connectedRope", _connectedRope)("needState", needState)("needPosition", needPosition)(
        "_maxDeltaMove", _maxDeltaMove)("ropeDirection", ropeDirection)("_finishPosition", _finishPosition)(
        "_rigidbody", _rigidbody)("finished", finished)("selected", selected)("nearWall", nearWall)(
        "_recoveringDelay", _recoveringDelay)("_recoveringTime", _recoveringTime);
}

GLOOP_REGISTER(BallMover, "BallMover");
