#include "platform/app/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "platform/core/Log.h"

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {

std::coroutine_handle<FrameLoopTask::promise_type> g_run;
bool g_shownAgain = false;
bool g_lockstep = false;

// -1 with no lockstep asked for; else whether the page lets the game draw
// its next frame (it names the frame to stop before).
int PageGrantsFrame() {
    // clang-format off
    return EM_ASM_INT({
        var lock = window.gloopLockstep;
        if (!lock) return -1;
        return (Module.gloopFrames || 0) < lock.untilFrame ? 1 : 0;
    });
    // clang-format on
}

void OneFrame() {
    const int granted = PageGrantsFrame();
    g_lockstep = granted >= 0;
    if (granted == 0) return;
    if (!g_run.done()) g_run.resume();
    if (!g_run.done()) return;
    emscripten_cancel_main_loop();
    Log::Info("The run ended with exit code {}", g_run.promise().exitCode);
    g_run.destroy();
    g_run = {};
}

// A hidden page gets no frames worth playing: the game stops, sound too,
// and goes on where it was when the page is back.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        emscripten_pause_main_loop();
        EM_ASM({
            if (typeof SDL2 != 'undefined' && SDL2.audioContext) SDL2.audioContext.suspend();
        });
        Log::Info("Page hidden: paused");
    } else {
        g_shownAgain = true;
        EM_ASM({
            if (typeof SDL2 != 'undefined' && SDL2.audioContext) SDL2.audioContext.resume();
        });
        emscripten_resume_main_loop();
        Log::Info("Page shown: resumed");
    }
    return EM_FALSE;
}

}  // namespace

int RunToEnd(FrameLoopTask task) {
    auto run = task.release();
    if (run.done()) {  // ended before its first frame (no window, no content)
        const int code = run.promise().exitCode;
        run.destroy();
        return code;
    }
    g_run = run;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // Every animation frame of the page, from when this call has returned.
    emscripten_set_main_loop(OneFrame, 0, 0);
    return 0;
}

bool PageLockstep() {
    return g_lockstep;
}

bool PageShownAgain() {
    const bool shown = g_shownAgain;
    g_shownAgain = false;
    return shown;
}

void PageFramePresented(int frames) {
    EM_ASM(
        {
            Module.gloopFrames = $0;
            if ($0 == 1) {
                Module.gloopFirstFrameMs = performance.now();
                if (Module.onFirstFrame) Module.onFirstFrame();
            }
        },
        frames);
}

#else

int RunToEnd(FrameLoopTask task) {
    auto run = task.release();
    // Nothing in a desktop run waits: it has ended by now.
    const int code = run.promise().exitCode;
    run.destroy();
    return code;
}

bool PageShownAgain() {
    return false;
}

bool PageLockstep() {
    return false;
}

void PageFramePresented(int) {}

#endif

}  // namespace platform
