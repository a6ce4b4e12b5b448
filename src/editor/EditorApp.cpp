#include "editor/EditorApp.h"

#include <SDL.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "editor/EditorPanels.h"
#include "editor/EditorSession.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "platform/app/CommandLine.h"
#include "platform/app/PointerTimeline.h"
#include "platform/app/Runtime.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ImGuiGles3.h"
#include "platform/ui/UiOverlays.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

struct Opened {
    std::string file;  // the template's content path
    LevelDocument document;
    int carrier = 0;  // the catalogue entry that plays it
    std::string error;
};

// The level named on the command line, or a new one with the next free name.
Opened OpenLevel(platform::Runtime& runtime, const std::string& name) {
    Opened o;
    auto* loader =
        runtime.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    const fs::path levels = runtime.content().root() / "templates/levels";
    if (name.empty()) {
        int n = 1;
        while (fs::exists(levels / fmt::format("Level{:02d}.json", n)))
            ++n;
        const std::string fresh = fmt::format("Level{:02d}", n);
        o.file = "templates/levels/" + fresh + ".json";
        o.document = LevelDocument::NewLevel(fresh);
        return o;
    }
    o.file = "templates/levels/" + name + ".json";
    std::ifstream in(levels / (name + ".json"), std::ios::binary);
    if (!in) {
        o.error = "no level " + name + " (no " + o.file + ")";
        return o;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!o.document.Parse(text.str(), o.error)) {
        o.error = o.file + ": " + o.error;
        return o;
    }
    if (loader)
        for (int i = 0; i < loader->totalLevels(); ++i)
            if (LevelInfoSO* info = loader->GetLevelInfo(i);
                info && info->levelPrefab() && info->levelPrefab()->path() == o.file)
                o.carrier = i;
    return o;
}

// Keys that went down this frame, by scancode.
class Keys {
public:
    void Update() {
        int n = 0;
        const Uint8* now = SDL_GetKeyboardState(&n);
        count_ = std::min(n, static_cast<int>(kCount));
        for (int i = 0; i < count_; ++i) {
            pressed_[i] = now[i] && !down_[i];
            down_[i] = now[i];
        }
    }
    bool Pressed(SDL_Scancode k) const { return k < count_ && pressed_[k]; }
    bool Down(SDL_Scancode k) const { return k < count_ && down_[k]; }
    const unsigned char* state() const { return down_.data(); }
    int count() const { return count_; }

private:
    static constexpr size_t kCount = 512;
    std::array<unsigned char, kCount> down_{}, pressed_{};
    int count_ = 0;
};

}  // namespace

int RunEditor(const platform::CommandLine& cli) {
    using namespace platform;
    std::string error;
    SkipUnreachableWayland();
    Window::Options windowOptions;
    windowOptions.title = "Gloop editor";
    windowOptions.width = cli.windowWidth;
    windowOptions.height = cli.windowHeight;
    std::unique_ptr<Window> window = Window::Open(windowOptions, error);
    if (!window) {
        std::cerr << "gloop edit: cannot open the window: " << error << "\n";
        return 1;
    }
    SceneRenderer renderer;
    if (!renderer.ok()) {
        std::cerr << "gloop edit: the shaders did not build: " << renderer.error() << "\n";
        return 1;
    }
    PointerTimeline replay;
    if (!cli.replayFile.empty() && !PointerTimeline::Load(cli.replayFile, replay, error)) {
        std::cerr << "gloop edit: " << error << "\n";
        return 1;
    }
    const bool replaying = !cli.replayFile.empty();
    // Play-tests write a save: a scratch one unless --data-dir names one, so
    // that editing never touches the player's progress.
    fs::path dataDir = cli.dataDir;
    const bool scratch = dataDir.empty();
    if (scratch) dataDir = fs::temp_directory_path() / ("gloop-edit-" + std::to_string(getpid()));
    int exitCode = 0;
    {
        Runtime runtime(
            Runtime::Options{cli.contentDir, dataDir, replaying ? replay.seed : cli.seed});
        SoundDevices sound(cli);
        Opened opened = OpenLevel(runtime, cli.editLevel);
        if (!opened.error.empty()) {
            std::cerr << "gloop edit: " << opened.error << "\n";
            return 2;
        }
        // The editor takes the pointer while editing; the game gets it only in play.
        PointerState pointer;
        bool playing = false;
        const auto takePointer = [&] {
            const auto feed = runtime.hooks().pollInput;
            runtime.hooks().pollInput = [&, feed] {
                if (feed) feed();
                pointer = Pointer::state();
                if (!playing) Pointer::Feed(false, pointer.position);
            };
        };
        runtime.hooks().pollInput = [&] { window->PollEvents(); };
        takePointer();
        runtime.hooks().render = [&] {
            renderer.Render(runtime.world(), window->pixelWidth(), window->pixelHeight());
        };

        EditorSession session(runtime, opened.file, std::move(opened.document), opened.carrier);
        if (!session.Start()) {
            std::cerr << "gloop edit: " << session.status() << "\n";
            return 1;
        }
        Log::Info("Editing {} ({} objects)", session.file(), session.document().Ids().size());
        // A replay drives the editor from its first frame, not the loading.
        if (replaying) {
            window->feedsPointer = false;
            replay.Replay(runtime, [&] { window->PollEvents(); });
            takePointer();
        }
        EditorPanels panels(MakePalette(cli.contentDir.string()));
        ui::ImGuiGles3 gl;
        ImGuiContext* outer = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(panels.context());
        const bool glReady = gl.Init();
        ImGui::SetCurrentContext(outer);
        if (!glReady) {
            std::cerr << "gloop edit: the panels' renderer did not start\n";
            return 1;
        }
        ImDrawData* drawn = nullptr;
        RenderPipeline::AddOverlay("editor", 300, [&](int, int) {
            if (!drawn) return;
            ImGuiContext* before = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(panels.context());
            gl.Render(*drawn);
            ImGui::SetCurrentContext(before);
        });

        // Where the objects stand on screen, for scripting a replay.
        if (std::getenv("GLOOP_EDIT_LOG_BOXES"))
            for (const auto& [id, box] : session.boxes()) {
                const Vector2 c = session.ToScreen(Vector3((box.min + box.max) * 0.5f, 0));
                Log::Info("{} at {:.0f},{:.0f} (pointer {:.0f},{:.0f})", id, c.x, c.y, c.x,
                          Screen::height - c.y);
            }
        Keys keys;
        bool wasHeld = false;
        const bool fixedFrames = !cli.screenshot.empty();
        const int frames = cli.frames == 0 && replaying
                               ? std::max(1, static_cast<int>(replay.frames.size()))
                               : cli.frames;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        for (int i = 0; (frames == 0 || i < frames) && !window->closeRequested(); ++i) {
            const auto now = Clock::now();
            const float real =
                std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now;
            const float dt = replaying     ? replay.FrameSeconds(static_cast<size_t>(i))
                             : fixedFrames ? runtime.options().frameTime
                                           : real;
            playing = session.playing();
            runtime.Frame(dt);
            keys.Update();

            PanelInput in;
            in.width = static_cast<float>(Screen::width);
            in.height = static_cast<float>(Screen::height);
            in.deltaTime = dt;
            in.mouse = Vector2(pointer.position.x, Screen::height - pointer.position.y);
            in.held = pointer.held;
            in.keys = keys.state();
            in.keyCount = keys.count();
            panels.Begin(in);
            EditorInput e;
            e.mouse = in.mouse;
            e.held = pointer.held;
            e.pressed = pointer.held && !wasHeld;
            e.released = !pointer.held && wasHeld;
            wasHeld = pointer.held;
            e.overPanel = panels.wantsPointer();
            const bool ctrl = keys.Down(SDL_SCANCODE_LCTRL) || keys.Down(SDL_SCANCODE_RCTRL);
            e.ctrl = ctrl;
            e.shift = keys.Down(SDL_SCANCODE_LSHIFT) || keys.Down(SDL_SCANCODE_RSHIFT);
            e.undo = ctrl && !e.shift && keys.Pressed(SDL_SCANCODE_Z);
            e.redo =
                ctrl && (keys.Pressed(SDL_SCANCODE_Y) || (e.shift && keys.Pressed(SDL_SCANCODE_Z)));
            e.save = ctrl && keys.Pressed(SDL_SCANCODE_S);
            e.duplicate = ctrl && keys.Pressed(SDL_SCANCODE_D);
            e.erase = !panels.wantsText() && keys.Pressed(SDL_SCANCODE_DELETE);
            e.playToggle = keys.Pressed(SDL_SCANCODE_F5);
            e.stop = keys.Pressed(SDL_SCANCODE_ESCAPE);
            session.Frame(e);
            panels.Build(session);
            drawn = panels.End();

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
            if (!fixedFrames && !replaying)
                std::this_thread::sleep_until(now + std::chrono::microseconds(16600));
        }
        RenderPipeline::RemoveOverlay("editor");
        gl.Shutdown();
        ui::UiOverlays::Shutdown();
        if (session.history().dirty()) Log::Info("{}: unsaved changes left", session.file());
    }
    if (scratch) {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    return exitCode;
}

}  // namespace editor
