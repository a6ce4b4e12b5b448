// What drawing a frame costs on the GL ES 3 backend at the game's window
// size, offscreen: many boxes of one mesh (one instanced draw), the same
// boxes each with its own mesh (one draw each), jelly balls whose meshes are
// edited every frame, and reading a screenshot back.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchSupport.h"
#include "platform/app/Runtime.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"

using namespace platform;

namespace {

// Holds the offscreen world that a benchmark fills and then draws. The constructor opens the
// window, then makes the renderer and the runtime; a benchmark adds its objects, draws them with
// Frame and, where it counts draws, ends with Report. The runtime is never started or stepped
// here, so no game logic runs between draws. If no window opens, the constructor stops early and
// leaves renderer and runtime null, so a benchmark must test window before it uses the rest.
struct RenderBenchScene {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("gloop-render-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<Material> wall = std::make_shared<Material>();
    std::shared_ptr<Material> jelly = std::make_shared<Material>();

    explicit RenderBenchScene(benchmark::State& state) {
        std::filesystem::create_directories(root);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the runtime is given the folder.
        std::ofstream(root / "project.json") << R"({"layers": [], "tags": ["Untagged"]})";
        window = bench::OpenBenchWindow(state);
        if (!window) return;
        renderer = std::make_unique<SceneRenderer>();
        // Google Benchmark may call one function several times in a process, so statics left by an
        // earlier scene are cleared before the new runtime exists.
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{root, root / "data", 1, 1.0f / 60.0f, false});
        Screen::width = window->pixelWidth();
        Screen::height = window->pixelHeight();
        SceneObject* cam = runtime->world().Spawn("camera");
        cam->transform().SetPosition({0, 0, -30});
        cam->AddComponent<Camera>()->fieldOfView = 40;
        wall->SetColorMain({0.75f, 0.8f, 0.9f, 1});
        jelly->SetColorMain({0.95f, 0.35f, 0.3f, 1});
        jelly->SetFloat("_Smoothness", 0.8f);
        jelly->SetFloat("_Rim", 0.6f);
    }
    // Teardown reverses construction, so the renderer goes while the window still exists. The
    // folder is removed even when no window opened, because it was made first.
    ~RenderBenchScene() {
        runtime.reset();
        renderer.reset();
        window.reset();
        std::filesystem::remove_all(root);
    }
    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, Vector3 position, float size,
                      std::shared_ptr<Material> material) {
        // The name must be read before mesh is moved into the filter below.
        SceneObject* o = runtime->world().Spawn(mesh->name);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(Vector3(size));
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    // A wall of boxes in a grid across the view.
    void AddBoxes(int count, bool ownMeshes) {
        const int columns = 12;
        for (int i = 0; i < count; ++i) {
            // A layer holds 12 * 24 = 288 boxes, and the integer division puts the next layer one
            // unit further along z. Box 300 has column 0 and row 25 % 24 = 1, so it lands at x =
            // -6 * 1.6 = -9.6, y = -11 * 1.6 = -17.6, z = 2 + 1 = 3.
            const Vector3 p{(i % columns - columns / 2) * 1.6f, (i / columns % 24 - 12) * 1.6f,
                            2.0f + i / 288};
            Add(ownMeshes ? Mesh::Builtin("Cube")->Clone() : Mesh::Builtin("Cube"), p, 1.4f, wall);
        }
    }
    void Frame() {
        renderer->Render(runtime->world(), window->pixelWidth(), window->pixelHeight());
        // Wait for the GPU so the time is the drawing's, not the queue's.
        glFinish();
    }
    void Report(benchmark::State& state) const {
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["triangles"] = renderer->stats().triangles;
    }
};

void BM_RenderBoxesSharedMesh(benchmark::State& state) {
    RenderBenchScene scene(state);
    if (!scene.window) return;
    scene.AddBoxes(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        scene.Frame();
    scene.Report(state);
}
BENCHMARK(BM_RenderBoxesSharedMesh)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RenderBoxesOwnMeshes(benchmark::State& state) {
    RenderBenchScene scene(state);
    if (!scene.window) return;
    scene.AddBoxes(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        scene.Frame();
    scene.Report(state);
}
BENCHMARK(BM_RenderBoxesOwnMeshes)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);

// A level's worth: 60 walls, and four balls whose meshes wobble every frame.
void BM_RenderLevelWithJellyBalls(benchmark::State& state) {
    RenderBenchScene scene(state);
    if (!scene.window) return;
    scene.AddBoxes(60, false);
    std::vector<std::shared_ptr<Mesh>> balls;
    for (int i = 0; i < 4; ++i) {
        balls.push_back(Mesh::Builtin("Sphere")->Clone());
        scene.Add(balls.back(), {-4.5f + 3 * i, 0, -2}, 2.5f, scene.jelly);
    }
    // This is a copy, because the loop overwrites the vertices of balls[0] too. The balls are
    // clones of one sphere, so these positions serve all four, and wobbling from them keeps the
    // shape from drifting over the frames.
    const std::vector<Vector3> rest = balls[0]->vertices();
    std::vector<Vector3> wobbled(rest.size());
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (auto& mesh : balls) {
            // The factor stays between 0.95 and 1.05. In the first frame t * 9 is 0.15, so a
            // vertex at y = 0 is scaled by about 1.0075. This work is inside the timed loop and
            // counts in the result.
            for (size_t v = 0; v < rest.size(); ++v)
                wobbled[v] = rest[v] * (1.0f + 0.05f * std::sin(t * 9 + rest[v].y * 6));
            mesh->SetVertices(wobbled);
            mesh->RecalculateNormals();
        }
        scene.Frame();
    }
    scene.Report(state);
    state.counters["uploads"] = scene.renderer->stats().uploads;
}
BENCHMARK(BM_RenderLevelWithJellyBalls)->Unit(benchmark::kMillisecond);

void BM_ReadScreenshot(benchmark::State& state) {
    RenderBenchScene scene(state);
    if (!scene.window) return;
    scene.AddBoxes(60, false);
    // One frame drawn ahead of the loop gives a finished picture to read, and leaves only the
    // readback timed.
    scene.Frame();
    for (auto _ : state) {
        Image image = ReadFramebuffer(scene.window->pixelWidth(), scene.window->pixelHeight());
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_ReadScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
