#pragma once
// Moments a player should hear, feel or see, raised where they happen (a
// ball sticks, a coin is taken, a box breaks...). The sound and vibration
// layer and the in-world effects (fx::WorldFeedback) listen; the devices
// know nothing of them.

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {
class SceneObject;
}

enum class FeedbackKind {
    BallPicked,
    BallSticked,
    BallDropped,    // let go away from walls, or torn loose by the rope
    BallLanded,     // a free ball hit something at speed
    RopeStretched,  // a dragged ball's rope reached its full length
    CoinCollected,
    BoxBroken,
    LockUnlocked,  // the unlocking starts
    ButtonPressed,
    Exploded,
};

struct FeedbackMoment {
    FeedbackKind kind = FeedbackKind::BallPicked;
    platform::Vector3 position{0};
    // A ball of the player's character (not a hand's).
    bool playerBall = false;
    // What it happened to (the ball, the coin), when the raiser says; only
    // good during the call.
    platform::SceneObject* source = nullptr;
};

class GameFeedback {
public:
    static inline platform::Event<const FeedbackMoment&> onMoment;

    static void Raise(FeedbackKind kind, const platform::Vector3& position, bool playerBall = false,
                      platform::SceneObject* source = nullptr) {
        onMoment.Invoke(FeedbackMoment{kind, position, playerBall, source});
    }

    static void Reset() { onMoment.Clear(); }
};
