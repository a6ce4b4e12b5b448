#pragma once
// The game's moments seen in the world: a ball that sticks squashes and
// throws a little burst at the wall, a collected coin pops, a win throws
// confetti in front of the camera and a loss shakes it. Listens where the
// sounds do (GameFeedback's moments, the win and the loss); none of it
// touches play, and without a window it costs next to nothing (a few
// particles stepped, no drawing). One lives in the main scene.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Template;
}
struct FeedbackMoment;

namespace fx {

class WorldFeedback : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

    // The handlers, for tests that raise moments without the game.
    void OnMoment(const FeedbackMoment& moment);
    void OnWin();
    void OnLose();

private:
    platform::Ref<platform::Template> _stickBurst;
    platform::Ref<platform::Template> _confetti;
    // The spring kick a sticking ball's look gets (BlobScaler::Squash).
    float _stickSquash = 9;
    // Units towards the camera the burst starts from the ball's centre.
    float _burstForward = 0.3f;
    // Units in front of the camera the confetti is thrown from, and below
    // the view's centre, so it rises into view and rains down.
    float _confettiDistance = 8;
    float _confettiDrop = 1.5f;
};

}  // namespace fx
