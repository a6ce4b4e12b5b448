#pragma once
// Gives the object's mesh filter a flat ring facing the camera (a torus in
// the x-y plane), built once: a round tube along a circle.

#include "platform/core/Component.h"

namespace fx {

class RingMesh : public platform::Behaviour {
public:
    // From the centre to the middle of the tube, and the tube's own radius.
    float radius = 0.45f;
    float thickness = 0.06f;
    // Steps around the circle and around the tube: low-poly on purpose.
    int segments = 24;
    int sides = 6;

    void Awake() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;
};

}  // namespace fx
