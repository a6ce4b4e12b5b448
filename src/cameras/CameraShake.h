#pragma once
// A short shake of the camera on its object (a lost level): an offset across
// the view that dies away over the shake's seconds of real time. The offset
// is laid on after the camera brain has placed the camera and taken off again
// at the end of the frame, so only the drawn frame moves and the camera never
// stays displaced. Sits on the camera's object after its brain.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine::camera {

class CameraShake : public platform::Behaviour {
public:
    // World units at the start, and how long it lasts.
    float _amplitude = 0.18f;
    float _seconds = 0.4f;
    // Swings per second across the view.
    float _frequency = 18;

    // Starts a shake (a running one starts over).
    void Shake();
    bool isShaking() const { return elapsed_ < _seconds; }
    // The offset `seconds` into a shake, in the camera's right/up units.
    platform::Vector2 OffsetAt(float seconds) const;
    // What the camera is moved by in this frame's drawing.
    const platform::Vector3& appliedOffset() const { return applied_; }

    void LateUpdate() override;
    void OnDisable() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

private:
    platform::Routine TakeOffAtEndOfFrame();
    void TakeOff();

    float elapsed_ = 1e9f;
    platform::Vector3 applied_{0};
    bool removing_ = false;
};

}  // namespace engine::camera
