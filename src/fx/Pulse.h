#pragma once
// A gentle breathing of an object's size, so a goal catches the eye: the
// scale swings between (1 - amplitude) and (1 + amplitude) times the
// authored one, in real time, so it breathes on a paused screen too.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fx {

class Pulse : public platform::Behaviour {
public:
    // Fraction of the authored scale either way.
    float amplitude = 0.06f;
    // Full breaths per second.
    float frequency = 0.8f;

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

    // The factor on the authored scale `seconds` into the pulse.
    float FactorAt(double seconds) const;

private:
    platform::Vector3 authored_{1};
    double started_ = 0;
};

}  // namespace fx
