#pragma once
// Who runs the windowed frames. On the desktop the run is a plain loop. In
// the browser the page must get control back after each frame to show it,
// so the run is a routine that waits for the page's next animation frame;
// the page's visibility pauses it.

#include <coroutine>
#include <exception>

namespace platform {

// The browser paces frames itself: sleeping there would only freeze the page.
#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// A windowed run written as a routine (`co_await NextPageFrame{}` after each
// frame, `co_return exitCode`). It starts at once and, on the desktop, runs
// to its end in the call that made it.
class FrameLoopTask {
public:
    struct promise_type {
        int exitCode = 0;
        FrameLoopTask get_return_object() {
            return FrameLoopTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(int code) { exitCode = code; }
        void unhandled_exception() { std::terminate(); }
    };
    FrameLoopTask(FrameLoopTask&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    FrameLoopTask(const FrameLoopTask&) = delete;
    FrameLoopTask& operator=(const FrameLoopTask&) = delete;
    ~FrameLoopTask() {
        if (handle_) handle_.destroy();
    }
    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit FrameLoopTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// Waits for the page's next animation frame; nothing on the desktop.
struct NextPageFrame {
    bool await_ready() const noexcept { return !kBrowser; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

// The run's exit code. In the browser, where the run goes on after this
// returns, the page's frames resume it until it ends, and this answers 0.
int RunToEnd(FrameLoopTask task);

// True once after the page was hidden and shown again: the time in between
// is not play time. Always false on the desktop.
bool PageShownAgain();

// True while a test page steps the game frame by frame: every frame is then
// a fixed step long and drawn only while the page allows, so that the same
// touches sent for the same frames play the same way at any pace. The page
// asks for it before the game starts: window.gloopLockstep = {untilFrame: n}
// draws frames until Module.gloopFrames is n (Infinity: as the page goes).
// Always false on the desktop.
bool PageLockstep();

// Tells the page how many frames are on the canvas (the shell page hides its
// loading bar at the first; tests wait for it). Nothing on the desktop.
void PageFramePresented(int frames);

}  // namespace platform
