#pragma once
// Something in the level that breaks once when a destroyer reaches it (a
// wall a launched core blows open): it swaps its whole look for its broken
// one, or sets its own pieces falling, and stops being solid.

#include <vector>

#include "obstacles/ObstacleContracts.h"

class DisappearingFragments;

namespace platform {
class Collider;
}

namespace Obstacles {

class DestructibleObstacle : public Obstacle, public IDestructables {
public:
    DestructType Type() const override { return _destructType; }
    bool Destructed() const override { return _destructed; }
    platform::Event<> OnDestructed() const override { return _onDestructed; }
    void SetOnDestructed(platform::Event<> listeners) override {
        _onDestructed = std::move(listeners);
    }
    // Breaks the obstacle, the first time only.
    void Destruct() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    DestructType _destructType = DestructType::Obstacle;
    // Swap the whole version for the destroyed one; otherwise the obstacle's
    // own pieces fall.
    bool _switchObject = true;
    platform::Ref<platform::SceneObject> _destructedVersion;
    platform::Ref<platform::SceneObject> _wholeVersion;
    std::vector<platform::Ref<DisappearingFragments>> _rigidBodies;
    platform::Ref<platform::Collider> _collider;
    platform::Ref<platform::Collider> _trigger;
    bool _destructed = false;
    platform::Event<> _onDestructed;
};

}  // namespace Obstacles
