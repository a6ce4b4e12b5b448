// The editor's own work per frame, headless (no GL): the panels built,
// picking and the handles under a moving pointer, a handle being dragged,
// and what an edit costs afterwards (rebuilding the view, checking the
// level again), in a level of 40 objects.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "editor/EditorPanels.h"
#include "editor/EditorSession.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

using namespace platform;

namespace {

constexpr int kObjects = 40;

struct EditedLevel {
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("gloop-editor-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<editor::EditorSession> session;
    std::unique_ptr<editor::EditorPanels> panels;

    EditedLevel() {
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        std::ifstream in(std::string(GLOOP_BENCH_CONTENT_DIR) + "/templates/levels/Level05.json");
        std::stringstream text;
        text << in.rdbuf();
        editor::LevelDocument doc;
        std::string error;
        doc.Parse(text.str(), error);
        session = std::make_unique<editor::EditorSession>(*runtime, "templates/levels/Level05.json",
                                                          std::move(doc), 4);
        if (!session->Start()) Log::Error("the editor did not start: {}", session->status());
        // Walls up to the size of a long level.
        for (float y = -3; session->document().Ids().size() < kObjects; y += 0.5f) {
            const float x = static_cast<float>(session->document().Ids().size() % 5) - 2;
            session->Do(
                session->document().Duplicate({"wall0"}, Vector3(x + 1.625f, y + 4.25f, 0)));
        }
        panels =
            std::make_unique<editor::EditorPanels>(editor::MakePalette(GLOOP_BENCH_CONTENT_DIR));
        session->selection = {"wall1"};
    }
    ~EditedLevel() {
        panels.reset();
        session.reset();
        runtime.reset();
        std::filesystem::remove_all(data);
    }

    // One editor frame after the game's: input, the panels, the marks.
    void Frame(const editor::EditorInput& input) {
        editor::PanelInput in;
        in.mouse = input.mouse;
        in.held = input.held;
        panels->Begin(in);
        session->Frame(input);
        panels->Build(*session);
        benchmark::DoNotOptimize(panels->End());
    }
};

// The pointer wanders over the view: picking, the handles' hit tests, the
// panels (the inspector of a wall) and the marks over every object.
void BM_EditorFrame(benchmark::State& state) {
    EditedLevel level;
    editor::EditorInput input;
    int i = 0;
    for (auto _ : state) {
        input.mouse = Vector2(100 + (i * 7) % 340, 300 + (i * 13) % 500);
        benchmark::DoNotOptimize(level.session->Pick(input.mouse));
        level.Frame(input);
        ++i;
    }
    state.counters["objects"] = static_cast<double>(level.session->document().Ids().size());
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

// A move handle held and dragged: only the dragged transforms move each frame.
void BM_EditorDragFrame(benchmark::State& state) {
    EditedLevel level;
    const Vector2 grab =
        *level.session->HandleCentre() + Vector2(editor::EditorSession::kHandleLength * 0.6f, 0);
    editor::EditorInput input;
    input.mouse = grab;
    input.held = input.pressed = true;
    level.Frame(input);
    input.pressed = false;
    int i = 0;
    for (auto _ : state) {
        input.mouse = grab + Vector2(static_cast<float>(i % 40), 0);
        level.Frame(input);
        ++i;
    }
}
BENCHMARK(BM_EditorDragFrame)->Unit(benchmark::kMicrosecond);

// After an edit: the view rebuilt from the document and the level checked
// again (the frame in which a drag is let go), then taken back.
void BM_EditorEditAndCheck(benchmark::State& state) {
    EditedLevel level;
    for (auto _ : state) {
        level.session->Do(level.session->document().SetPose("wall1", Vector3(1.5f, -4.25f, 0),
                                                            std::nullopt, std::nullopt));
        level.session->Undo();
    }
    state.counters["problems"] = static_cast<double>(level.session->problems().size());
}
BENCHMARK(BM_EditorEditAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace
