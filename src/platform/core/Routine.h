#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink() {
//       while (true) {
//           co_await Seconds{0.5f};
//           ...
//       }
//   }
//   StartRoutine(Blink());
//
// Waits: NextFrame, NextFixedStep, Seconds (scaled), RealSeconds,
// EndOfFrame, and another routine's handle (`co_await StartRoutine(...)`).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace platform {

class Behaviour;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, NextFrame, NextFixedStep, Seconds, RealSeconds, EndOfFrame, Routine };

struct RoutineTask;

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// One running routine, owned by the scheduler.
struct RoutineTask {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;              // for Seconds / RealSeconds
    int64_t stamp = 0;             // frame or fixed-step count at suspension
    std::shared_ptr<RoutineTask> awaited;
    bool running = false;          // on the call stack right now
    bool finished = false;
    bool stopped = false;
};

// Refers to a started routine; can be awaited by another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}
    bool IsRunning() const {
        auto t = task_.lock();
        return t && !t->finished && !t->stopped;
    }
    const std::weak_ptr<RoutineTask>& task() const { return task_; }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}

private:
    std::weak_ptr<RoutineTask> task_;
};

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds);
}

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame, 0); }
    void await_resume() const {}
};
struct NextFixedStep {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFixedStep, 0); }
    void await_resume() const {}
};
struct EndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const {}
};
// Scaled seconds: never end while the time scale is 0.
struct Seconds {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::Seconds, seconds); }
    void await_resume() const {}
};
struct RealSeconds {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::RealSeconds, seconds); }
    void await_resume() const {}
};

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour* owner);
    void StopEverything();

    // Resumes the routines whose wait of this kind is over.
    void Resume(WaitKind kind);
    size_t count() const;

private:
    void Run(const std::shared_ptr<RoutineTask>& task);
    void Finish(const std::shared_ptr<RoutineTask>& task);
    void Compact();

    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    int depth_ = 0;
    bool dirty_ = false;  // finished or stopped tasks wait to be dropped
};

}  // namespace platform
