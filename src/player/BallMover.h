#pragma once
// The ball the player touches: a seven-state machine over its rigid body.
// Others write requests (needState, needPosition); the ball applies them at
// its next physics step, or at once through SwitchState().

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "player/BallState.h"

namespace platform {
class Collider;
class Rigidbody;
class Renderer;
class Material;
}  // namespace platform
class BlobScaler;
class JellyMesh;
class RopeSolver;

class BallMover : public platform::Behaviour {
public:
    BallState needState = BallState::MidAir;
    platform::Vector3 needPosition{0};
    platform::Vector3 ropeDirection{0};
    platform::Ref<platform::Rigidbody> _rigidbody;
    bool finished = false;
    bool selected = false;
    bool nearWall = true;

    BallState currentState() const { return currentState_; }
    bool PlayerBall() const { return _playerBall; }
    platform::Collider* Collider() const { return _collider.get(); }
    platform::Transform* Head() const { return _head.get(); }
    const platform::Vector3& wallPosition() const { return _wallPosition; }
    const platform::Vector2& wallNormal() const { return _wallNormal; }

    // Applies needState now, with its entry actions.
    void SwitchState();
    // Damage: shrink away, wait, grow back, then drop.
    void Disable();
    void MoveToStartPoint(const platform::Vector3& position);
    // The line-cast probe around a point.
    platform::Vector3 WallsCheck(const platform::Vector3& rayStart);
    // The sphere-cast probe along a drag.
    platform::Vector3 WallsCheck(const platform::Vector3& currentPosition, const platform::Vector3& needPosition);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void Describe(platform::Fields& f) override;

    static constexpr platform::Color kLastBallTint{0.5f, 0.5f, 0.5f, 1};
    // The ball's colour when it is not the grey last one (a store's tint).
    platform::Color ownColor() const { return _untinted; }
    void SetOwnColor(const platform::Color& c) { _untinted = c; }

    // Where the finish glide goes.
    platform::Vector3 _finishPosition{0};
    float _recoveringDelay = 0.5f;
    float _recoveringTime = 1;

private:
    void MoveToWall(const platform::Vector3& w);
    void SteerToward(const platform::Vector3& p);
    void FinishGlide();
    void SetWall(const platform::Vector3& point, const platform::Vector3& normal);
    platform::Routine Recovering();
    // Tells the game's listeners what the change from `was` means to a player.
    void RaiseFeedback(BallState was);

    bool _playerBall = true;
    platform::LayerMask _wallsLayer;
    platform::Ref<platform::Collider> _collider;
    platform::Ref<platform::Transform> _head;
    platform::Ref<JellyMesh> _jellyMesh;
    platform::Ref<BlobScaler> _blobScaler;
    platform::Ref<platform::SceneObject> _sparclesGO;
    platform::Ref<platform::Renderer> _renderer;
    platform::Ref<RopeSolver> _connectedRope;
    float _maxDeltaMove = 1;
    BallState currentState_ = BallState::MidAir;
    platform::Vector3 _wallPosition{0};
    float _stickTime = 0;
    platform::Vector2 _wallNormal{0};
    platform::Material* _meshMaterial = nullptr;
    platform::Color _untinted{1, 1, 1, 1};
    // When the ball last told of a landing (game time): bounces are not new landings.
    float landedAt_ = -1;
};
