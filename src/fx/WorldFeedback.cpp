/*
 * Turns game events into short visual effects, listening to three delegates while enabled. Moments
 * are sorted by kind in OnMoment; the win and the loss have handlers of their own. Each effect is
 * optional: an unset template, a missing camera or a missing component drops that effect and
 * leaves the others working.
 */
#include "fx/WorldFeedback.h"

#include "cameras/CameraShake.h"
#include "fx/Pop.h"
#include "game/GameDelegate.h"
#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "player/BlobScaler.h"

namespace fx {

using platform::Vector3;

void WorldFeedback::OnEnable() {
    GameFeedback::onMoment.Add(this, &WorldFeedback::OnMoment);
    GameDelegate::onWin.Add(this, &WorldFeedback::OnWin);
    GameDelegate::onLose.Add(this, &WorldFeedback::OnLose);
}

void WorldFeedback::OnDisable() {
    // These must mirror the pairs added in OnEnable, or a disabled component would go on getting
    // events.
    GameFeedback::onMoment.Remove(this, &WorldFeedback::OnMoment);
    GameDelegate::onWin.Remove(this, &WorldFeedback::OnWin);
    GameDelegate::onLose.Remove(this, &WorldFeedback::OnLose);
}

void WorldFeedback::OnMoment(const FeedbackMoment& moment) {
    switch (moment.kind) {
        case FeedbackKind::BallSticked:
            // As with its sound: balls settling while the character is placed
            // are not the player's doing, and a hand's balls stay calm.
            if (!GameManager::isStarted || !moment.playerBall) break;
            // The squash and the burst are independent: a source without a BlobScaler still gets
            // its burst.
            if (moment.source)
                if (BlobScaler* blob = moment.source->GetComponent<BlobScaler>())
                    blob->Squash(_stickSquash);
            if (platform::Template* burst = _stickBurst.get()) {
                // Thrown from the ball's face towards the camera, not from inside it.
                Vector3 at = moment.position;
                // Forward points away from the viewer, so subtracting it brings the burst nearer.
                // Without a main camera it starts at the ball's centre.
                if (const platform::Camera* camera = platform::Camera::main())
                    at -= camera->transform().forward() * _burstForward;
                platform::Instantiate(burst, at, platform::IdentityRotation());
            }
            break;
        // Take must run while the source still has its children, since it moves them out. A coin
        // without children gives no pop.
        case FeedbackKind::CoinCollected:
            // The coin itself goes this step; its look stays for the pop.
            if (moment.source) Pop::Take(*moment.source);
            break;
        // Other kinds of moment have no effect in the world.
        default:
            break;
    }
}

void WorldFeedback::OnWin() {
    platform::Template* confetti = _confetti.get();
    const platform::Camera* camera = platform::Camera::main();
    if (!confetti || !camera) return;
    // The offsets follow the camera's own axes, so a tilted view still gets the confetti 8 units
    // ahead and 1.5 below its centre by default. The place is worked out once, from the camera's
    // pose at the win.
    const platform::Transform& view = camera->transform();
    const Vector3 at =
        view.position() + view.forward() * _confettiDistance - view.up() * _confettiDrop;
    platform::Instantiate(confetti, at, platform::IdentityRotation());
}

void WorldFeedback::OnLose() {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    // The shake belongs to the main camera's object; without that component a loss shows nothing
    // here.
    if (auto* shake = camera->GetComponent<engine::camera::CameraShake>()) shake->Shake();
}

void WorldFeedback::Describe(platform::Fields& f) {
    f("_stickBurst", _stickBurst)("_confetti", _confetti)("_stickSquash", _stickSquash)(
        "_burstForward", _burstForward)("_confettiDistance", _confettiDistance)("_confettiDrop",
                                                                                _confettiDrop);
}

void WorldFeedback::Validate(platform::ValidationReport& report) {
    // Zero is allowed and gives no kick, while the confetti's distance below must be strictly
    // positive. The negated tests also report NaN.
    if (!(_stickSquash >= 0)) report.Problem("_stickSquash", "a squash kick cannot be negative");
    if (!(_confettiDistance > 0))
        report.Problem("_confettiDistance", "the confetti must be in front of the camera");
}

GLOOP_REGISTER(WorldFeedback, "fx.WorldFeedback");

}  // namespace fx
