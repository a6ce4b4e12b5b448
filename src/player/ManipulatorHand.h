#pragma once
// A level device: a hand on a rope whose grabbing end is a ball. Buttons and
// receivers switch it on and off; it notices draggable objects in its trigger.

#include <memory>
#include <vector>

#include "obstacles/ObstacleContracts.h"
#include "platform/render/Material.h"

namespace platform {
class Animator;
class Renderer;
class Rigidbody;
namespace rope {
class Attachment;
class Blueprint;
class ColliderLink;
class FixedUpdater;
class Rope;
class Solver;
}  // namespace rope
}  // namespace platform
class BallMover;

namespace DraggableObjects {

class DraggableObject;

class ManipulatorHand : public platform::Behaviour, public IActivatable {
public:
    static constexpr const char* COLOR_PARAM_NAME = "_BaseColor";

    void Start() override;
    void Activate() override;
    void Deactivate() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
    void OnDestroy() override;

    platform::Routine LerpColor(platform::Color targetColor);
    // Builds the hand's rope as a straight line from the base to the hand.
    platform::Routine GenerateBlueprint();

    const std::vector<platform::Ref<DraggableObject>>& triggeredObjects() const { return _triggeredObjects; }
    BallMover* ballMover() const { return _ballMover.get(); }
    const platform::MaterialPropertyBlock& propertyBlock() const { return _propertyBlock; }

    void Describe(platform::Fields& f) override;

private:
    // A destroyed or deactivated object never sends a trigger exit: forget it
    // here so "activate" does not stay on for good.
    void DropGoneObjects();
    void SetActivateParam(bool value);

    platform::Ref<BallMover> _ballMover;
    platform::Ref<platform::rope::Solver> _solver;
    platform::Ref<platform::rope::Rope> _rope;
    platform::Ref<platform::Transform> _base;
    platform::Ref<platform::Transform> _hand;
    platform::Ref<platform::rope::ColliderLink> _startRopeCollider;
    platform::Ref<platform::rope::FixedUpdater> _fixedUpdater;
    platform::Ref<platform::Rigidbody> _rigidBody;
    platform::Ref<platform::Renderer> _renderer;
    platform::Color _activatedColor{0.4f, 0.9f, 0.5f, 1};
    platform::Color _deactivatedColor{0.6f, 0.6f, 0.6f, 1};
    float _fadeColorTime = 0.5f;
    platform::Ref<platform::Animator> _animator;
    std::shared_ptr<platform::rope::Blueprint> _blueprint;
    std::vector<platform::Ref<platform::rope::Attachment>> _particleAttachments;
    int _activateParamID = 0;
    platform::MaterialPropertyBlock _propertyBlock;
    std::vector<platform::Ref<DraggableObject>> _triggeredObjects;
    // Only the fade is stopped on a switch: a rope build must run to its end.
    platform::RoutineHandle _fadeRoutine;
};

}  // namespace DraggableObjects
