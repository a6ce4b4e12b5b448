/*
 * Drives coroutines from the frame loop. Start wraps a coroutine in a RoutineTask and runs it up
 * to its first wait; the awaited object then records in the task what it waits for, and Resume,
 * called once for each kind of wait, runs the tasks that are due. When a routine ends, the ones
 * awaiting it go on within the same call. Ended tasks stay in tasks_ until no routine is on the
 * call stack, so loops over the list by index hold while routines start and stop each other.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Counts end-of-frame passes, so a routine that starts waiting during a pass
// is resumed by the next one.
int64_t g_endOfFramePass = 0;
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Rethrown only to learn its type. Nothing leaves this method, so the coroutine goes on to its
    // final suspend point and Run finishes it like one that returned.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("A routine failed: {}", e.what());
    } catch (...) {
        Log::Error("A routine failed with an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this check a self-move would destroy the frame it is about to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    // Only a routine that was never handed over still has a frame here; Release leaves the handle
    // empty.
    if (handle_) handle_.destroy();
}

void detail::Suspend(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineTask* t = h.promise().task;
    t->wait = kind;
    switch (kind) {
        // Resume asks for a count above the stamp. A routine that suspends in frame 10, even
        // during the NextFrame pass, goes on in frame 11 and not twice in one pass.
        case WaitKind::NextFrame: t->stamp = Time::frameCount; break;
        case WaitKind::NextFixedStep: t->stamp = Time::fixedStepCount; break;
        case WaitKind::EndOfFrame: t->stamp = g_endOfFramePass; break;
        // Seconds{0.5f} at time 2.0 ends in the first pass with time at 2.5 or more, so a wait is
        // rounded up to a frame.
        case WaitKind::Seconds: t->until = Time::time + seconds; break;
        case WaitKind::RealSeconds: t->until = Time::unscaledTime + seconds; break;
        default: break;
    }
}

void RoutineHandle::await_suspend(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Routine;
    // A strong reference, which Finish and Stop compare to find the waiting routines. await_ready
    // has already let ended routines through without suspending.
    t->awaited = task_.lock();
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto task = std::make_shared<RoutineTask>();
    task->handle = routine.Release();
    // A routine without a frame gives an empty handle, which counts as not running and does not
    // hold up an awaiter.
    if (!task->handle) return {};
    task->owner = owner;
    // Must be set before the first Run, because the waits reach the task through the promise.
    task->handle.promise().task = task.get();
    tasks_.push_back(task);
    Run(task);
    Compact();
    return RoutineHandle(task);
}

void RoutineScheduler::Run(const std::shared_ptr<RoutineTask>& task) {
    ++depth_;
    task->running = true;
    task->wait = WaitKind::None;
    task->handle.resume();
    task->running = false;
    // The final suspend point keeps the frame, so done() can still be read here and the frame has
    // to be destroyed by hand.
    if (task->handle.done()) {
        Finish(task);
    } else if (task->stopped) {
        // Stop only marks a routine that is on the call stack, as its frame cannot be destroyed
        // while it executes. That is made up for here.
        task->handle.destroy();
        task->handle = {};
    }
    --depth_;
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
    task->finished = true;
    dirty_ = true;
    task->handle.destroy();
    task->handle = {};
    // Routines awaiting this one go on at once.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        // Indexed and copied, because the resumed routine may start others and so move the storage
        // of tasks_. Nothing is erased meanwhile, since the calling Run still holds depth_ above
        // 0.
        auto t = tasks_[i];
        if (t->wait == WaitKind::Routine && t->awaited == task && !t->stopped) {
            t->awaited.reset();
            Run(t);
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto task = handle.task().lock();
    if (!task || task->finished || task->stopped) return;
    task->stopped = true;
    dirty_ = true;
    if (!task->running && task->handle) {
        task->handle.destroy();
        task->handle = {};
    }
    // A routine awaiting a stopped one goes on with the next frame.
    for (auto& t : tasks_) {
        if (t->wait == WaitKind::Routine && t->awaited == task) {
            t->awaited.reset();
            t->wait = WaitKind::NextFrame;
            // Frame counts start at 0, so -1 makes the routine due in the next NextFrame pass
            // whatever the current frame.
            t->stamp = -1;
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // Copy: stopping may wake routines of other owners.
    const auto snapshot = tasks_;
    // Each Stop may also compact tasks_, which would break a loop over the list itself.
    for (const auto& t : snapshot)
        if (t->owner == owner) Stop(RoutineHandle(t));
}

void RoutineScheduler::StopEverything() {
    dirty_ = true;
    for (auto& t : tasks_) {
        t->stopped = true;
        if (!t->running && t->handle) {
            t->handle.destroy();
            t->handle = {};
        }
    }
    Compact();
}

void RoutineScheduler::Resume(WaitKind kind) {
    if (kind == WaitKind::EndOfFrame) ++g_endOfFramePass;
    // Routines started during the pass are appended beyond n and are left for a later pass.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask* raw = tasks_[i].get();
        if (raw->wait != kind || raw->stopped || raw->finished || raw->running) continue;
        const std::shared_ptr<RoutineTask> t = tasks_[i];  // kept alive while it runs
        bool due = false;
        switch (kind) {
            case WaitKind::NextFrame: due = t->stamp < Time::frameCount; break;
            case WaitKind::NextFixedStep: due = t->stamp < Time::fixedStepCount; break;
            case WaitKind::EndOfFrame: due = t->stamp < g_endOfFramePass; break;
            case WaitKind::Seconds: due = Time::time >= t->until; break;
            case WaitKind::RealSeconds: due = Time::unscaledTime >= t->until; break;
            default: break;
        }
        if (due) Run(t);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Erasing is put off while a Run is active, since loops further up the call stack still index
    // tasks_.
    if (depth_ > 0 || !dirty_) return;
    dirty_ = false;
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) {
        return (t->finished || t->stopped) && !t->running;
    });
}

size_t RoutineScheduler::count() const {
    return std::count_if(tasks_.begin(), tasks_.end(),
                         [](const auto& t) { return !t->finished && !t->stopped; });
}

}  // namespace platform
