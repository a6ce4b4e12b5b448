#pragma once
// Angle helpers for values read back from rotations, which come in [0, 360).

namespace engine {

class Maths {
  public:
    Maths() = delete;

    // Folds an angle in degrees into the signed range: [0, 360) maps to
    // [-180, 180). Angles below 180 are returned as they are.
    static float ResetAngle(float angle);
};

}  // namespace engine
