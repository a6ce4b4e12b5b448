#include "editor/EditorApp.h"

#include <SDL.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/EditorPanels.h"
#include "editor/EditorSession.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Runtime.h"
#include "platform/app/Window.h"
#include "platform/app/WindowedTool.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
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
    int carrier = 0;  // the catalogue entry that plays it (a new level borrows the first)
    bool catalogued = false;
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
                info && info->levelPrefab() && info->levelPrefab()->path() == o.file) {
                o.carrier = i;
                o.catalogued = true;
            }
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

// The editor as a tool of the game's windowed run: the run keeps the
// window, the frames and their pictures; this opens the level, feeds the
// panels and the session each frame and takes the pointer while editing.
class EditorTool : public platform::WindowedTool {
public:
    explicit EditorTool(const platform::CommandLine& cli) : cli_(cli) {
        windowTitle = "Gloop editor";
        // Edges and multisampling as the editor's pictures were always drawn.
        gameSmoothing = false;
    }

    bool Start(platform::Runtime& runtime, platform::Window& window) override {
        using namespace platform;
        runtime_ = &runtime;
        window_ = &window;
        Opened opened = OpenLevel(runtime, cli_.editLevel);
        if (!opened.error.empty()) {
            std::cerr << "gloop edit: " << opened.error << "\n";
            exitCode_ = 2;
            return false;
        }
        TakePointer();
        session_ = std::make_unique<EditorSession>(runtime, opened.file, std::move(opened.document),
                                                   opened.carrier);
        session_->catalogued = opened.catalogued;
        if (!session_->Start()) {
            std::cerr << "gloop edit: " << session_->status() << "\n";
            session_.reset();
            return false;
        }
        Log::Info("Editing {} ({} objects)", session_->file(), session_->document().Ids().size());
        panels_ = std::make_unique<EditorPanels>(MakePalette(cli_.contentDir.string()));
        ImGuiContext* outer = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(panels_->context());
        const bool glReady = gl_.Init();
        ImGui::SetCurrentContext(outer);
        if (!glReady) {
            std::cerr << "gloop edit: the panels' renderer did not start\n";
            session_.reset();
            return false;
        }
        glReady_ = true;
        // Over the game's canvases, under the GUI pass: the hot reload's
        // panel (a bad content file) shows over the editor's own.
        RenderPipeline::AddOverlay("editor", 150, [this](int, int) {
            if (!drawn_) return;
            ImGuiContext* before = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(panels_->context());
            gl_.Render(*drawn_);
            ImGui::SetCurrentContext(before);
        });
        // Where the objects stand on screen, for scripting a replay.
        if (std::getenv("GLOOP_EDIT_LOG_BOXES"))
            for (const auto& [id, box] : session_->boxes()) {
                const Vector2 c = session_->ToScreen(Vector3((box.min + box.max) * 0.5f, 0));
                Log::Info("{} at {:.0f},{:.0f} (pointer {:.0f},{:.0f})", id, c.x, c.y, c.x,
                          Screen::height - c.y);
            }
        return true;
    }

    void Started(platform::Runtime&) override {
        // A replay's feed replaced ours: the editor takes the pointer from it.
        TakePointer();
        session_->WatchContent();
    }

    void Frame(float dt) override {
        using namespace platform;
        playing_ = session_->playing();
        keys_.Update();
        PanelInput in;
        in.width = static_cast<float>(Screen::width);
        in.height = static_cast<float>(Screen::height);
        in.deltaTime = dt;
        in.mouse = Vector2(pointer_.position.x, Screen::height - pointer_.position.y);
        in.held = pointer_.held;
        in.keys = keys_.state();
        in.keyCount = keys_.count();
        in.text = window_->typedText();
        panels_->Begin(in);
        EditorInput e;
        e.mouse = in.mouse;
        e.held = pointer_.held;
        e.pressed = pointer_.held && !wasHeld_;
        e.released = !pointer_.held && wasHeld_;
        wasHeld_ = pointer_.held;
        e.overPanel = panels_->wantsPointer();
        const bool ctrl = keys_.Down(SDL_SCANCODE_LCTRL) || keys_.Down(SDL_SCANCODE_RCTRL);
        e.ctrl = ctrl;
        e.shift = keys_.Down(SDL_SCANCODE_LSHIFT) || keys_.Down(SDL_SCANCODE_RSHIFT);
        e.undo = ctrl && !e.shift && keys_.Pressed(SDL_SCANCODE_Z);
        e.redo =
            ctrl && (keys_.Pressed(SDL_SCANCODE_Y) || (e.shift && keys_.Pressed(SDL_SCANCODE_Z)));
        e.save = ctrl && keys_.Pressed(SDL_SCANCODE_S);
        e.duplicate = ctrl && keys_.Pressed(SDL_SCANCODE_D);
        e.erase = !panels_->wantsText() && keys_.Pressed(SDL_SCANCODE_DELETE);
        e.playToggle = keys_.Pressed(SDL_SCANCODE_F5);
        e.stop = keys_.Pressed(SDL_SCANCODE_ESCAPE);
        session_->Frame(e);
        panels_->Build(*session_);
        drawn_ = panels_->End();
    }

    void Finish() override {
        platform::RenderPipeline::RemoveOverlay("editor");
        if (glReady_) gl_.Shutdown();
        platform::ui::UiOverlays::Shutdown();
        if (session_ && session_->history().dirty())
            platform::Log::Info("{}: unsaved changes left", session_->file());
        // The session goes before the runtime it edits in.
        session_.reset();
    }

    int exitCode() const override { return exitCode_; }

    ~EditorTool() override { platform::RenderPipeline::RemoveOverlay("editor"); }

private:
    // The editor takes the pointer while editing; the game gets it only in play.
    void TakePointer() {
        const auto feed = runtime_->hooks().pollInput;
        runtime_->hooks().pollInput = [this, feed] {
            if (feed) feed();
            pointer_ = platform::Pointer::state();
            if (!playing_) platform::Pointer::Feed(false, pointer_.position);
        };
    }

    const platform::CommandLine& cli_;
    platform::Runtime* runtime_ = nullptr;
    platform::Window* window_ = nullptr;
    std::unique_ptr<EditorSession> session_;
    std::unique_ptr<EditorPanels> panels_;
    platform::ui::ImGuiGles3 gl_;
    bool glReady_ = false;
    ImDrawData* drawn_ = nullptr;
    platform::PointerState pointer_;
    bool playing_ = false;
    bool wasHeld_ = false;
    Keys keys_;
    int exitCode_ = 1;
};

}  // namespace

int RunEditor(const platform::CommandLine& cli) {
    // Play-tests write a save: a scratch one unless --data-dir names one, so
    // that editing never touches the player's progress.
    platform::CommandLine run = cli;
    const bool scratch = run.dataDir.empty();
    if (scratch)
        run.dataDir = fs::temp_directory_path() / ("gloop-edit-" + std::to_string(getpid()));
    int exitCode = 0;
    {
        EditorTool tool(run);
        exitCode = platform::RunWindowed(run, &tool);
    }
    if (scratch) {
        std::error_code ec;
        fs::remove_all(run.dataDir, ec);
    }
    return exitCode;
}

}  // namespace editor
