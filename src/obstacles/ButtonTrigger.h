#pragma once
// A one-shot floor plate: the first touch fires the level's "onButton"
// action, then over `_movePeriod` seconds its doors slide and swing into
// their new places and the plate sinks by its own offset.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Transform;
}

class ButtonTrigger : public platform::Behaviour {
public:
    bool triggered() const { return _trigger; }
    bool moved() const { return _moved; }

    void Awake() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // Every door and the plate at `fraction` of the way (0..1).
    void Place(float fraction);

    std::vector<platform::Ref<platform::Transform>> _doors;
    // World offsets (x and y) and Euler turns (degrees) of each door when moved.
    std::vector<platform::Vector3> _doorsOffset;
    std::vector<platform::Vector3> _doorsRotationOffset;
    std::vector<platform::Vector3> _doorsPositions;
    std::vector<platform::Quaternion> _doorsRotations;
    platform::Ref<platform::Transform> _button;
    platform::Vector3 _buttonOffset{0};
    platform::Vector3 _buttonPosition{0};
    float _movePeriod = 1;
    float _moveTime = 0;
    bool _trigger = false;
    bool _moved = false;
};
