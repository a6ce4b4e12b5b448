// The windowed frame loop: window events, the frame, the overlays, the swap.

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/app/CommandLine.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/FramePacer.h"
#include "platform/app/FrameStats.h"
#include "platform/app/HotReload.h"
#include "platform/app/PageQueries.h"
#include "platform/app/PointerTimeline.h"
#include "platform/app/Runtime.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/app/WindowedTool.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SceneRenderer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageSync.h"

namespace platform {

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) {
    g_stop = 1;
}
// A long stall (a breakpoint, a dragged window) must not become one huge step.
constexpr float kMaxFrameSeconds = 0.1f;
// The automatic ways of smoothing edges, dearest first. The edge pass is
// left out: where multisampling is too dear for the frame, so is it.
const std::vector<std::string> kAutoSmoothing = {"msaa4", "soft"};
}  // namespace

void SkipUnreachableWayland() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("SDL_VIDEODRIVER") || set("XDG_RUNTIME_DIR") || set("WAYLAND_SOCKET")) return;
    // An absolute WAYLAND_DISPLAY is reached without XDG_RUNTIME_DIR.
    if (set("WAYLAND_DISPLAY") && std::getenv("WAYLAND_DISPLAY")[0] == '/') return;
    // SDL's own order, less Wayland; "dummy" and "evdev" only answer when
    // named alone, as SDL's default choice leaves them out too.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland" || name == "dummy" || name == "evdev") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

namespace {

// The run as a routine: in the browser it gives the page back after each
// frame and is resumed for the next, its locals kept in its own frame.
FrameLoopTask Run(CommandLine cli, WindowedTool* tool) {
    std::string error;
    SkipUnreachableWayland();
    Window::Options windowOptions;
    if (tool) windowOptions.title = tool->windowTitle;
    windowOptions.width = cli.windowWidth;
    windowOptions.height = cli.windowHeight;
    std::unique_ptr<Window> window = Window::Open(windowOptions, error);
    if (!window) {
        std::cerr << "gloop: cannot open the window: " << error
                  << " (--headless runs without one)\n";
        co_return 1;
    }
    SceneRenderer renderer;
    if (!renderer.ok()) {
        std::cerr << "gloop: the shaders did not build: " << renderer.error() << "\n";
        co_return 1;
    }
    const bool gameSmoothing = !tool || tool->gameSmoothing;
    const auto smoothWith = [&](const std::string& way) {
        if (!gameSmoothing) return;
        renderer.samples = way == "msaa2" ? 2 : way == "msaa4" ? 4 : 0;
        renderer.edgeSmoothing = way == "edges";
        // Also what a driver without multisampling falls back to.
        renderer.softSilhouettes = way != "off";
    };
    PointerTimeline replay, record;
    if (!cli.replayFile.empty() && !PointerTimeline::Load(cli.replayFile, replay, error)) {
        std::cerr << "gloop: " << error << "\n";
        co_return 1;
    }
    const bool replaying = !cli.replayFile.empty();
    if constexpr (kBrowser) {
        // The saves live in the browser's storage: they are read into the
        // data folder before anything (the runtime, its log) looks at it.
        StorageSync::MountBrowserStorage(cli.dataDir.empty() ? DataDirectory::Path() : cli.dataDir);
        while (!StorageSync::mounted())
            co_await NextPageFrame{};
    }
    Runtime runtime(
        Runtime::Options{cli.contentDir, cli.dataDir, replaying ? replay.seed : cli.seed});
    SoundDevices sound(cli);
    SmoothingStepDown stepDown(
        cli.smoothing == "auto" ? kAutoSmoothing : std::vector<std::string>{cli.smoothing},
        runtime.options().frameTime);
    smoothWith(stepDown.way());
    Log::Info("Window {}x{} on {} ({})", window->pixelWidth(), window->pixelHeight(),
              window->videoDriver(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (window->videoDriver() == "offscreen") {
        // Said once in words, so that a run without a display is not taken for a failure.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool frameLimit = cli.frames != 0 || replaying;
        Log::Info("{}: drawing offscreen{}",
                  asked && *asked ? "SDL_VIDEODRIVER=" + std::string(asked)
                                  : std::string("No display to open a window on"),
                  frameLimit ? "" : " until stopped (Ctrl+C)");
    }
    runtime.hooks().pollInput = [&] { window->PollEvents(); };
    double renderSeconds = 0;
    runtime.hooks().render = [&] {
        const auto start = std::chrono::steady_clock::now();
        renderer.Render(runtime.world(), window->pixelWidth(), window->pixelHeight());
        renderSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::string scene = replaying && cli.scene.empty() ? replay.scene : cli.scene;
    record.scene = scene;
    // A tool starts its own scene (and may step frames to have it ready).
    if (tool) {
        if (!tool->Start(runtime, *window)) co_return tool->exitCode();
    } else {
        if (!runtime.Start(scene)) co_return 1;
        Log::Info("Scene {} loaded; seed {}", runtime.scenes().activeName(), runtime.seed());
    }
    // Hooked up once started, so that a replay drives the first frame of
    // play (starting steps no frame, a tool's start may).
    if (replaying) {
        // The recording drives the pointer; the window still answers quit.
        window->feedsPointer = false;
        replay.Replay(runtime, [&] { window->PollEvents(); });
    }
    if (!cli.recordFile.empty()) record.Record(runtime, runtime.hooks().pollInput);
    // A replay must play the content it was recorded with.
    if (!kBrowser && !replaying) HotReload::Install(runtime);
    if (tool) tool->Started(runtime);
    FrameStats frameStats;
    if (cli.stats) {
        SceneObject* readout = runtime.world().Spawn("FrameStats");
        readout->AddComponent<FrameStatsView>()->stats = &frameStats;
        runtime.world().KeepAcrossLoads(readout);
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    // A screenshot run steps fixed frames so the same command draws the same picture.
    const bool fixedFrames = !cli.screenshot.empty();
    using Clock = std::chrono::steady_clock;
    const auto origin = Clock::now();
    const auto seconds = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - origin).count();
    };
    // Offscreen swaps never wait for a display; elsewhere the pacer watches
    // whether they do.
    FramePacer pacer(runtime.options().frameTime);
    pacer.TrustSwap(window->vsync() && window->videoDriver() != "offscreen");
    auto last = Clock::now();
    double lastPresent = -1;
    int exitCode = 0;
    // A replay runs to the recording's end (and a screenshot is of its last frame).
    const int frames = cli.frames == 0 && replaying
                           ? std::max(1, static_cast<int>(replay.frames.size()))
                           : cli.frames;
    for (int i = 0; (frames == 0 || i < frames) && !g_stop && !window->closeRequested(); ++i) {
        if (PageShownAgain()) last = Clock::now();  // the time away is no play time
        const auto now = std::chrono::steady_clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        const bool fixedStep = fixedFrames || PageLockstep();
        const float dt = replaying   ? replay.FrameSeconds(i)
                         : fixedStep ? runtime.options().frameTime
                                     : std::clamp(real, 0.0f, kMaxFrameSeconds);
        runtime.Frame(dt);
        PageQueries::AddFrameTime(std::chrono::duration<double>(Clock::now() - now).count(),
                                  renderSeconds);
        renderSeconds = 0;
        if (tool) tool->Frame(dt);
        RenderPipeline::DrawOverlays(window->pixelWidth(), window->pixelHeight());
        if (fixedFrames && i == frames - 1) {
            const Image shot = ReadFramebuffer(window->pixelWidth(), window->pixelHeight());
            if (WritePng(shot, cli.screenshot, error)) {
                Log::Info("Screenshot {} ({}x{})", cli.screenshot.string(), shot.width,
                          shot.height);
            } else {
                Log::Error("Screenshot failed: {}", error);
                exitCode = 1;
            }
        }
        window->SwapBuffers();
        const double present = seconds(Clock::now());
        if (lastPresent >= 0) frameStats.Add(present - lastPresent);
        lastPresent = present;
        // Multisampling only while it leaves the frame its time: where
        // drawing is slow (the software rasteriser on few threads) the soft
        // silhouettes smooth the round things at almost no cost.
        if (!fixedFrames && gameSmoothing) {
            const std::string was = stepDown.way();
            if (stepDown.Add(present - seconds(now))) {
                Log::Info("Smoothing {} -> {}: frames take {:.1f} ms of {:.1f}", was,
                          stepDown.way(), stepDown.lastMedian() * 1000,
                          runtime.options().frameTime * 1000);
                smoothWith(stepDown.way());
            }
        }
        // Keep to the frame rate rather than spin, against a running
        // deadline so that late wake-ups do not add up.
        if (!fixedFrames && !kBrowser) {
            const double due = pacer.NextDue(present);
            if (due > present)
                std::this_thread::sleep_until(origin + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(due)));
        }
        PageFramePresented(i + 1);
        co_await NextPageFrame{};
    }
    if (tool) tool->Finish();
    Log::Info("Stopped after {} frames", Time::frameCount);
    if (cli.stats && frameStats.frames() > 0)
        Log::Info("Frame stats: {:.2f} fps presented over {} frames; last {}: {}",
                  frameStats.meanFps(), frameStats.frames(),
                  std::min(frameStats.frames(), FrameStats::kWindow), frameStats.Line());
    if (!cli.recordFile.empty() && !record.Save(cli.recordFile, error)) {
        std::cerr << "gloop: " << error << "\n";
        co_return 1;
    }
    co_return exitCode;
}

}  // namespace

int RunWindowed(const CommandLine& cli, WindowedTool* tool) {
    return RunToEnd(Run(cli, tool));
}

}  // namespace platform
