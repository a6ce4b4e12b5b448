// A level's worth of every device from the shipped templates, stepped the way
// the game steps it. The play room: the real player (four balls on ropes) and
// a claw (a fifth ball on its own cable) dragged around through crates that
// fall and break, keys, doors, buttons, a valve, a gate, coins, a damaging
// beam, spikes and a saw. The machine room next to it runs by itself: a
// spawner drops a core onto a belt that tips it into a cannon, the shot
// bursts a hatch and then the ceiling, the spawner makes the next core, and
// every core crosses an activating beam on the way. The argument multiplies
// the scene (1 and 10: ten levels' worth, 50 balls).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "obstacles/MovingOstacle.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"
#include "player/ManipulatorHand.h"

using namespace platform;

namespace {

struct DeviceScene {
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("gloop-device-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;
    std::vector<BallMover*> balls;

    SceneObject* Place(const std::string& path, Vector3 at, Vector3 turnDegrees = {0, 0, 0}) {
        std::string error;
        Template* t = runtime->content().LoadTemplate(path, error);
        if (!t) {
            Log::Error("{}: {}", path, error);
            return nullptr;
        }
        return Instantiate(t, at, glm::quat(glm::radians(turnDegrees)));
    }

    SceneObject* Wall(Vector3 at, Vector3 size) {
        SceneObject* o = runtime->world().Spawn("wall");
        o->layer = Layers::NameToLayer("Walls");
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }

    std::vector<SceneObject*> Room(float x) {
        return {Wall({x, -4.25f, 0}, {6, 1.5f, 1.2f}), Wall({x, 4.5f, 0}, {6, 1, 1.2f}),
                Wall({x - 2.6f, 0, 0}, {0.8f, 9, 1.2f}), Wall({x + 2.6f, 0, 0}, {0.8f, 9, 1.2f})};
    }

    // The self-running machines. The spawner fills a level of its own once
    // it has shown itself: the room is one, built a slot ahead and sliding
    // into the front slot as the game brings a level in.
    void MachineRoom(float x) {
        SceneObject* root = runtime->world().Spawn("machines");
        root->transform().SetPosition({0, 0, PlayerData::nextLevelOffsetZ});
        root->AddComponent<core::level::GameLevel>();
        auto under = [&](SceneObject* o) {
            if (o) o->transform().SetParent(&root->transform(), false);
        };
        for (SceneObject* wall : Room(x))
            under(wall);
        under(Place("templates/devices/ConveyorBelt.json", {x + 0.9f, -2.55f, 0}));
        under(Place("templates/devices/Cannon.json", {x - 1.6f, -3.5f, 0}));
        under(Place("templates/devices/DestructibleWall.json", {x - 1.6f, 1.5f, 0}, {0, 0, 90}));
        under(Place("templates/devices/Pin.json", {x + 0.2f, 3.9f, 0}));
        under(Place("templates/devices/LaserActivating.json", {x - 2.1f, -1.9f, 0}));
        under(Place("templates/devices/LaserReceiver.json", {x + 2.1f, -1.9f, 0}));
        under(Place("templates/devices/Spawner.json", {x + 1.6f, -1.2f, 0}));
    }

    explicit DeviceScene(int copies, bool closedFormSphereBox = true, float spacing = 20.0f) {
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 0.02f, false});
        runtime->physics().SetClosedFormSphereBox(closedFormSphereBox);
        for (int copy = 0; copy < copies; ++copy) {
            const float dx = copy * spacing;
            // The play room: floor, ceiling, two sides and a shelf.
            Room(dx);
            Wall({dx - 0.8f, 0.5f, 0}, {2.4f, 0.4f, 1.2f});
            // Crates in the air: the dragged balls wake them and they fall.
            Place("templates/items/Box.json", {dx - 1.2f, 1.5f, 0});
            Place("templates/items/Box.json", {dx + 1.2f, 1.5f, 0});
            Place("templates/items/BoxWithKeyGold.json", {dx, 2.5f, 0});
            Place("templates/items/Breaker.json", {dx, -3.4f, 0});
            Place("templates/items/KeyGreen.json", {dx - 1.5f, -2, 0});
            Place("templates/devices/DoorGreen.json", {dx + 1.8f, -2.7f, 0});
            Place("templates/devices/DoorGold.json", {dx - 1.8f, 2.5f, 0});
            Place("templates/devices/Button.json", {dx - 1, -3.45f, 0});
            Place("templates/devices/HeldButton.json", {dx + 1, -3.45f, 0});
            Place("templates/devices/Valve.json", {dx + 1.2f, 3.2f, 0});
            Place("templates/devices/Gate.json", {dx + 0.4f, -2.7f, 0});
            for (int c = 0; c < 3; ++c)
                Place("templates/items/Coin.json", {dx - 1 + c, -1.0f, 0});
            // The hazards the dragged balls run into: they shrink and regrow.
            Place("templates/devices/LaserDamaging.json", {dx - 2.1f, 1.1f, 0});
            Place("templates/devices/Spikes.json", {dx - 1.9f, -3.45f, 0});
            if (SceneObject* saw = Place("templates/devices/Saw.json", {dx + 1.3f, 1.0f, 0})) {
                if (auto* swing = saw->GetComponent<Obstacles::MovingOstacle>()) {
                    swing->isMoving = true;
                    swing->moveAmplitude = {0, 0.6f, 0};
                }
            }
            MachineRoom(dx + 8);
            SceneObject* player = Place("templates/player/PlayerWarm.json", {dx, -1.5f, 0});
            if (!player) continue;
            for (BallMover* b : player->GetComponentsInChildren<BallMover>())
                balls.push_back(b);
            // The claw hangs from the ceiling, switched on as a button would.
            if (SceneObject* claw =
                    Place("templates/devices/ManipulatorHand.json", {dx + 1.5f, 4, 0})) {
                for (auto* hand :
                     claw->GetComponentsInChildren<DraggableObjects::ManipulatorHand>()) {
                    hand->Activate();
                    if (BallMover* b = hand->ballMover()) balls.push_back(b);
                }
            }
        }
        for (BallMover* b : balls) {
            b->needState = BallState::Picked;
            b->selected = true;
        }
        runtime->Frame(0.02f);
        // Into the steady round of cores: the rooms have shown themselves
        // and the hatches are down by now.
        for (int i = 0; i < 500; ++i)
            runtime->Frame(0.02f);
    }
    ~DeviceScene() {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
};

void DevicesFixedStep(benchmark::State& state) {
    const float spacing = state.range(2) > 0 ? float(state.range(2)) : 20.0f;
    DeviceScene scene(static_cast<int>(state.range(0)), state.range(1) != 0, spacing);
    int step = 0;
    uint64_t changes = 0;
    for (auto _ : state) {
        const uint64_t before = scene.runtime->world().structureVersion();
        // Every ball is dragged round its own circle through the devices.
        for (size_t i = 0; i < scene.balls.size(); ++i) {
            const float t = step * 0.02f + static_cast<float>(i);
            const float dx = static_cast<float>(i / 5) * spacing;  // five balls a play room
            scene.balls[i]->needPosition =
                Vector3(dx + 1.8f * std::cos(t), -1 + 2.2f * std::sin(t), 0);
        }
        scene.runtime->Frame(0.02f);  // exactly one fixed step
        changes += scene.runtime->world().structureVersion() != before;
        ++step;
    }
    state.counters["balls"] = static_cast<double>(scene.balls.size());
    // What the scene holds a ball, to tell a scene that grows faster than
    // its copies from code that does; and the share of steps that changed
    // the scene's structure (each makes the lookups by type scan every
    // behaviour again).
    btDiscreteDynamicsWorld& bw = scene.runtime->physics().bullet();
    const double perBall = 1.0 / static_cast<double>(scene.balls.size());
    state.counters["pairs/ball"] =
        bw.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs() * perBall;
    state.counters["manifolds/ball"] = bw.getDispatcher()->getNumManifolds() * perBall;
    state.counters["objects/ball"] = bw.getNumCollisionObjects() * perBall;
    state.counters["behaviours/ball"] = scene.runtime->world().behaviourCount() * perBall;
    state.counters["sceneobjects/ball"] = scene.runtime->world().objectCount() * perBall;
    state.counters["changedframes"] = double(changes) / double(std::max(step, 1));
}

}  // namespace

// spherebox 1: the game's default, Bullet's closed-form sphere against box
// test; 0: its generic test, to compare. apart: metres between the copies
// (0: the usual 20); 200 shows whether the copies reach into each other
// (rays, sweeps, flying cores).
BENCHMARK(DevicesFixedStep)
    ->ArgNames({"", "spherebox", "apart"})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({10, 0, 0})
    ->Args({10, 1, 0})
    ->Args({10, 1, 200})
    ->Unit(benchmark::kMicrosecond);
