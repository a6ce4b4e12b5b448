#pragma once
// A pin hanging over the play: switched once, it drops its height in a
// fraction of a second and stays down; whatever destructible thing meets it
// (on the way down or not) is destroyed, by the type rule.

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace Obstacles {

class Peen : public Obstacle, public IActivatable, public IDestructing {
public:
    // Drops the pin, the first time only.
    void Activate() override;
    // A dropped pin stays down.
    void Deactivate() override {}
    DestructType Type() const override { return _destructType; }
    // Destroys `target` when the type rule allows.
    void Destruct(IDestructables* target) override;

    bool activated() const { return _activated; }
    // How far the drop has gone, 0..1 (and past 1 on its last frame).
    float loweringProgress() const { return t_; }
    const platform::Vector3& startLocalPos() const { return _startLocalPos; }
    const platform::Vector3& targetLocalPos() const { return _targetLocalPos; }

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Routine Lowering();

    // World units the pin drops.
    float _loweringHeight = 3;
    // Progress per second: 5 drops it in 0.2 s.
    float _loweringSpeed = 5;
    platform::Ref<platform::LineRenderer> _lineRenderer;
    platform::Ref<platform::Transform> _movableObject;
    DestructType _destructType = DestructType::Anything;
    bool _activated = false;
    platform::Vector3 _startLocalPos{0};
    platform::Vector3 _targetLocalPos{0};

    float t_ = 0;
};

}  // namespace Obstacles
