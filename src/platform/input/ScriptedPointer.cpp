/*
 * Plays a list of timed pointer steps through the runtime's input hook. Attach swaps the hook for
 * Poll and keeps the old one for Detach; each Poll applies the steps that have come due and feeds
 * Pointer, repeating the last state when none has.
 */
#include "platform/input/ScriptedPointer.h"

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"

namespace platform {

ScriptedPointer::~ScriptedPointer() {
    Detach();
}

ScriptedPointer& ScriptedPointer::At(double at, bool pressed, Vector2 position) {
    if (!steps_.empty() && at < steps_.back().at) {
        Log::Error("ScriptedPointer: step at {} comes before the last one at {}", at,
                   steps_.back().at);
        return *this;
    }
    steps_.push_back({at, pressed, position});
    return *this;
}

void ScriptedPointer::Attach(Runtime& runtime) {
    // Puts the earlier hook back first, so that attaching twice never saves this object's own hook
    // as the previous one.
    Detach();
    runtime_ = &runtime;
    previous_ = std::move(runtime.hooks().pollInput);
    runtime.hooks().pollInput = [this] { Poll(); };
}

void ScriptedPointer::Detach() {
    if (!runtime_) return;
    // The stored runtime may be gone by now, so it is only compared by address until known to be
    // current.
    if (Runtime::Exists() && &Runtime::Get() == runtime_)
        runtime_->hooks().pollInput = std::move(previous_);
    previous_ = nullptr;
    runtime_ = nullptr;
}

void ScriptedPointer::Restart() {
    next_ = 0;
    frame_ = 0;
    // Negative means not started; the next Poll takes its own time as zero.
    startTime_ = -1;
}

void ScriptedPointer::Poll() {
    if (startTime_ < 0) startTime_ = Time::unscaledTime;
    const double now =
        clock_ == Clock::Frames ? static_cast<double>(frame_) : Time::unscaledTime - startTime_;
    // Several steps may fall in one frame: the last one due wins, as a real
    // source would only report the frame's final state.
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        pressed_ = steps_[next_].pressed;
        position_ = steps_[next_].position;
        ++next_;
    }
    ++frame_;
    Pointer::Feed(pressed_, position_);
}

}  // namespace platform
