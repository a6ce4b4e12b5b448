#pragma once
// A model that swings back and forth on its own, travels while switched on
// (back while switched off), or sits where a valve's progress puts it, and
// may spin as it goes. Buttons and receivers switch it; valves drive it.

#include <array>
#include <cstdint>

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace Obstacles {

class MovingOstacle : public Obstacle, public IActivatable, public IGradualActivatable {
public:
    enum class MoveType : int32_t {
        Auto = 0,      // endless sine swing
        Activate = 1,  // out while switched on, back while switched off
        Gradual = 2,   // placed by SetProgress
    };
    friend constexpr std::array<platform::EnumMember, 3> MembersOf(MoveType) {
        return {{{"Auto", 0}, {"Activate", 1}, {"Gradual", 2}}};
    }

    bool isMoving = false;
    bool isRotating = false;
    // Radians per second of the swing (Auto), progress per second (Activate).
    float moveSpeed = 1;
    // Degrees per second.
    float rotateSpeed = 1;
    // The far end, relative to the model's start in its parent's space.
    platform::Vector3 moveAmplitude{0};
    // In the model's own frame.
    platform::Vector3 rotateAxis{0};
    bool randomStartPosition = true;
    bool randomStartRotation = true;
    platform::Vector3 startPosition{0};
    platform::Vector3 targetPosition{0};
    // Used clamped to [0, 1]; the stored value may overshoot by a frame's step.
    float activatedProgress = 0;
    float startPositionPhase = 0;
    float startRotationPhase = 0;

    // Activate mode only: travel toward the far end (from wherever it is).
    void Activate() override;
    // Activate mode only: travel back toward the start.
    void Deactivate() override;
    // Gradual mode only: the model at that fraction of its travel.
    void SetProgress(float progress) override;

    MoveType moveType() const { return _moveType; }
    bool isActivating() const { return _isActivating; }
    platform::Transform* model() const { return _model.get(); }

    void Awake() override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // Local rotation of the model turned by `degrees` about rotateAxis.
    void Spin(float degrees);
    void PlaceAt(float progress);

    platform::Ref<platform::LineRenderer> _lineRenderer;
    platform::Ref<platform::Transform> _model;
    MoveType _moveType = MoveType::Auto;
    bool _isActivating = false;
};

}  // namespace Obstacles
