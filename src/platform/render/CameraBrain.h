#pragma once
// Drives the camera on its object from the live virtual camera, after every
// other behaviour has moved for the frame. The camera eases towards the
// view in real time (switches and follows stay smooth while the game is
// paused) and lands exactly on it once it is close. With no live view the
// camera is left wherever it is.

#include "platform/core/Component.h"

namespace platform {

class VirtualCamera;

class CameraBrain : public Behaviour {
public:
    void LateUpdate() override;
    // Moves the camera to the live view at once.
    void Cut();
    // The camera stands exactly on the live view, or there is none.
    bool isSettled() const { return settled_; }

    void Describe(Fields& f) override;

private:
    bool settled_ = true;
};

}  // namespace platform
