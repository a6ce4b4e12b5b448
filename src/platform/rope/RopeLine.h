#pragma once
// Draws the rope on this object through its line renderer: every frame the
// line takes the rope's particles, so the rope is seen where it is simulated.

#include "platform/core/Component.h"

namespace platform::rope {

class RopeLine : public Behaviour {
public:
    // The line's width is the rope's diameter times this.
    float widthScale = 1;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

}  // namespace platform::rope
