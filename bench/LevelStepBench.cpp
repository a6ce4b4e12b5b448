// A level-sized scene stepped the way the game steps it: behaviours' fixed
// step, ropes inside the physics substeps, Bullet, contact reports. Four
// dragged balls on three 30-particle ropes, 60 static and 20 dynamic boxes;
// the argument multiplies the scene (1 and 10).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"

using namespace platform;

namespace {

const char* kProject = R"({
  "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "Walls", "Balls", "Body",
             "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
  "tags": ["Untagged"],
  "ignoredLayerPairs": [["Balls", "Balls"], ["Balls", "Body"]],
  "physics": {"substeps": 4}
})";

// A body with four balls around it, three of them on ropes of 30 particles.
std::string Player() {
    std::string balls, ropes;
    for (int i = 0; i < 4; ++i) {
        const float a = 0.5f + i * 1.6f;
        balls += R"({"id": "ball)" + std::to_string(i) + R"(", "parent": "player", "layer": "Balls",
          "position": [)" + std::to_string(2.9f * std::cos(a)) + ", " + std::to_string(2.9f * std::sin(a)) + R"(, 0],
          "components": [{"type": "Rigidbody", "constraints": 120}, {"type": "SphereCollider", "radius": 0.1},
            {"type": "BallMover", "_wallsLayer": ["Walls"], "nearWall": false,
             "_rigidbody": {"ref": "ball)" + std::to_string(i) + R"(", "component": "Rigidbody"}}]},)";
        if (i == 3) continue;
        ropes += R"({"id": "rope)" + std::to_string(i) + R"(", "parent": "player", "components": [
            {"type": "rope.Rope", "solver": {"ref": "player", "component": "rope.Solver"}, "thickness": 0.05},
            {"type": "rope.Attachment", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "start"},
            {"type": "rope.Attachment", "target": {"ref": "ball)" + std::to_string(i) + R"(", "component": "Transform"}, "particleGroup": "end"}]},)";
    }
    std::string all = R"({"objects": [
        {"id": "player", "components": [{"type": "rope.Solver", "collisionMask": ["Walls"]}, {"type": "rope.FixedUpdater"}]},
        {"id": "body", "parent": "player", "layer": "Body",
         "components": [{"type": "Rigidbody", "mass": 2, "constraints": 120}, {"type": "SphereCollider", "radius": 0.4}]},
        )" + balls + ropes;
    all.pop_back();  // the last comma
    return all + "]}";
}

struct Scene {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gloop-level-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;
    std::vector<BallMover*> balls;

    explicit Scene(int scale) {
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "project.json") << kProject;
        std::ofstream(root / "templates/Player.json") << Player();
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(Runtime::Options{root, root / "data", 1, 0.02f, false});
        World& w = runtime->world();
        const int walls = Layers::NameToLayer("Walls");
        for (int copy = 0; copy < scale; ++copy) {
            const float dx = copy * 20.0f;
            for (int i = 0; i < 60; ++i) {
                SceneObject* o = w.Spawn("shelf");
                o->layer = walls;
                o->transform().SetPosition({dx - 6 + (i % 12) * 1.1f, -1 + (i / 12) * 2.5f, 0});
                o->AddComponent<BoxCollider>()->size = {1, 0.3f, 2};
            }
            for (int i = 0; i < 20; ++i) {
                SceneObject* o = w.Spawn("box");
                o->transform().SetPosition({dx - 5.5f + (i % 10) * 1.1f, 0.5f + (i / 10) * 2.5f, 0});
                o->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
                o->AddComponent<Rigidbody>();
            }
            std::string error;
            SceneObject* player = Instantiate(runtime->content().LoadTemplate("templates/Player.json", error),
                                              Vector3(dx, 4, 0), IdentityRotation());
            for (BallMover* b : player->GetComponentsInChildren<BallMover>()) {
                b->needState = BallState::Picked;
                b->selected = true;
                balls.push_back(b);
            }
        }
        runtime->Frame(0.02f);
    }
    ~Scene() {
        runtime.reset();
        std::filesystem::remove_all(root);
    }
};

void LevelFixedStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        // The player drags every ball around in circles.
        for (size_t i = 0; i < scene.balls.size(); ++i) {
            const float t = step * 0.02f + static_cast<float>(i);
            const Vector3 home = scene.balls[i]->transform().parent()->position();
            scene.balls[i]->needPosition = home + Vector3(2 * std::cos(t), 2 * std::sin(t), 0);
        }
        scene.runtime->Frame(0.02f);  // exactly one fixed step
        ++step;
    }
    state.counters["balls"] = static_cast<double>(scene.balls.size());
}

}  // namespace

BENCHMARK(LevelFixedStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
