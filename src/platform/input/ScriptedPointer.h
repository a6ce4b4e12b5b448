#pragma once
// A scripted pointer source for tests and scripted plays: a timeline of
// steps, each holding the pointer state from its frame (or time) on. Frames
// and seconds count from the first polled frame after Attach/Restart (frame
// 0, time 0), so a script reads the same wherever it starts.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Runtime;

class ScriptedPointer {
public:
    enum class Clock { Frames, Seconds };
    struct Step {
        double at = 0;  // frame number or seconds, by the script's clock
        bool pressed = false;
        Vector2 position{0};
    };

    explicit ScriptedPointer(Clock clock = Clock::Frames) : clock_(clock) {}
    ~ScriptedPointer();
    ScriptedPointer(const ScriptedPointer&) = delete;
    ScriptedPointer& operator=(const ScriptedPointer&) = delete;

    // Steps must come in order; one out of order is refused with an error
    // line, so a script never goes back in time.
    ScriptedPointer& At(double at, bool pressed, Vector2 position);
    ScriptedPointer& Press(double at, Vector2 position) { return At(at, true, position); }
    ScriptedPointer& Move(double at, Vector2 position) { return At(at, true, position); }
    ScriptedPointer& Release(double at, Vector2 position) { return At(at, false, position); }

    // Becomes the runtime's pointer source (its pollInput hook); the source
    // it replaces is put back by Detach or the destructor.
    void Attach(Runtime& runtime);
    void Detach();
    bool attached() const { return runtime_ != nullptr; }

    // Feeds the pointer for the frame about to run. Called by the hook;
    // callable directly where no runtime runs.
    void Poll();
    // Plays the script again from its beginning on the next poll.
    void Restart();

    const std::vector<Step>& steps() const { return steps_; }
    // Every step has been fed.
    bool finished() const { return next_ >= steps_.size(); }
    int64_t framesPolled() const { return frame_; }

private:
    Clock clock_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t frame_ = 0;  // frames polled since the start
    double startTime_ = -1;
    bool pressed_ = false;
    Vector2 position_{0};
    Runtime* runtime_ = nullptr;
    std::function<void()> previous_;
};

}  // namespace platform
