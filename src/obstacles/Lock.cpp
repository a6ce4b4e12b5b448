/*
 * Performs a one-time unlock that ends by raising OnUnlocked. Unlock fires the animator trigger
 * and starts a routine that waits for the clip; the clip's event and the end of that routine both
 * lead to Unlocked, where the first to arrive wins.
 */
#include "obstacles/Lock.h"

#include "game/GameFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace Obstacles {

void Lock::Start() {
    _unlockParamID = platform::Animator::StringToHash("unlock");
}

void Lock::Unlock() {
    // `unlocking_` is not cleared afterwards, so repeated calls neither replay the animation nor
    // start a second wait.
    if (unlocking_ || unlocked_) return;
    unlocking_ = true;
    GameFeedback::Raise(FeedbackKind::LockUnlocked, transform().position());
    // An id of 0 is taken to mean that Start has not run yet, so the hash is worked out on the
    // spot.
    if (platform::Animator* animator = _animator.get())
        animator->SetTrigger(_unlockParamID != 0 ? _unlockParamID
                                                 : platform::Animator::StringToHash("unlock"));
    StartRoutine(UnlockWhenTheClipEnds());
}

platform::Routine Lock::UnlockWhenTheClipEnds() {
    // The trigger is taken on the animator's next update.
    co_await platform::NextFrame{};
    platform::Animator* animator = _animator.get();
    const platform::AnimationClip* clip = animator ? animator->currentClip() : nullptr;
    if (clip) {
        // The state is remembered so that the wait also ends when the animator moves on to another
        // one, where stateTime would no longer measure this clip.
        const std::string state = animator->currentState();
        while (_animator && animator->currentState() == state &&
               animator->stateTime() < clip->length() && !unlocked_)
            co_await platform::NextFrame{};
    }
    Unlocked();
}

void Lock::Unlocked() {
    if (unlocked_) return;
    // Set before the listeners run, so one that calls back into Unlocked does not raise the event
    // again.
    unlocked_ = true;
    OnUnlocked.Invoke();
}

void Lock::OnAnimationEvent(std::string_view functionName) {
    if (functionName == "Unlocked") Unlocked();
}

void Lock::Describe(platform::Fields& f) {
    f("_animator", _animator);
}

GLOOP_REGISTER(Lock, "Obstacles.Lock");

}  // namespace Obstacles
