#pragma once
// Hangs an object on a destructible thing until that thing is destroyed.

#include "obstacles/ObstacleContracts.h"

class Attachable : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Frees the object: its transform becomes a root, keeping its world pose.
    void Detach();

    void SetTarget(IDestructables* target) { _target = target; }
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<IDestructables> _target;
};
