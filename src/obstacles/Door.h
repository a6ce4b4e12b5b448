#pragma once
// A door of one key colour: a carried key of that colour unlocks its lock,
// and once the lock is done the door slides away by its open offset.

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Routine.h"

namespace Obstacles {

class Lock;

class Door : public Obstacle {
public:
    // True when this key was taken: the colour matches and the door was shut.
    bool TryOpen(KeyType keyType);
    // The lock is done: the door slides open.
    void Unlocked();
    bool opened() const { return _opened; }
    KeyType keyType() const { return _keyType; }

    void OnEnable() override;
    void OnDisable() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Routine Opening();

    platform::Ref<Lock> _lock;
    KeyType _keyType = KeyType::Gold;
    platform::Vector3 _openOffset{0};
    float _openTime = 1;
    bool _opened = false;
};

}  // namespace Obstacles
