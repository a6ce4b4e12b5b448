// A level-sized scene stepped the way the game steps it: behaviours' fixed
// step, ropes inside the physics substeps, Bullet, contact reports. Four
// dragged balls on three 30-particle ropes, 60 static and 20 dynamic boxes;
// the argument multiplies the scene (1 and 10). Beside it, a bare Bullet
// world steps the same rigid bodies with the same settings, without ropes
// or behaviours: what the whole game step costs over Bullet alone.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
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

// A body with four balls around it, three of them on ropes of 30 particles
// (or none, to tell the ropes' share from the rest of the game's step).
std::string Player(bool withRopes = true) {
    std::string balls, ropes;
    for (int i = 0; i < 4; ++i) {
        const float a = 0.5f + i * 1.6f;
        balls += R"({"id": "ball)" + std::to_string(i) + R"(", "parent": "player", "layer": "Balls",
          "position": [)" + std::to_string(2.9f * std::cos(a)) + ", " + std::to_string(2.9f * std::sin(a)) + R"(, 0],
          "components": [{"type": "Rigidbody", "constraints": 120}, {"type": "SphereCollider", "radius": 0.1},
            {"type": "BallMover", "_wallsLayer": ["Walls"], "nearWall": false,
             "_rigidbody": {"ref": "ball)" + std::to_string(i) + R"(", "component": "Rigidbody"}}]},)";
        if (i == 3 || !withRopes) continue;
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

// Steps before the timed ones, for the falling crates to come to rest.
constexpr int kSettleSteps = 250;

struct Scene {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gloop-level-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;
    std::vector<BallMover*> balls;

    explicit Scene(int scale, bool closedFormSphereBox = true, bool ropes = true) {
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "project.json") << kProject;
        std::ofstream(root / "templates/Player.json") << Player(ropes);
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(Runtime::Options{root, root / "data", 1, 0.02f, false});
        runtime->physics().SetClosedFormSphereBox(closedFormSphereBox);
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
        // The crates have fallen and settled: the steady state of play.
        for (int i = 0; i < kSettleSteps; ++i) {
            Drag(i);
            runtime->Frame(0.02f);
        }
    }
    // The player drags every ball around in circles.
    void Drag(int step) {
        for (size_t i = 0; i < balls.size(); ++i) {
            const float t = step * 0.02f + static_cast<float>(i);
            const Vector3 home = balls[i]->transform().parent()->position();
            balls[i]->needPosition = home + Vector3(2 * std::cos(t), 2 * std::sin(t), 0);
        }
    }
    ~Scene() {
        runtime.reset();
        std::filesystem::remove_all(root);
    }
};

void LevelFixedStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    int step = kSettleSteps;
    for (auto _ : state) {
        scene.Drag(step);
        scene.runtime->Frame(0.02f);  // exactly one fixed step
        ++step;
    }
    state.counters["balls"] = static_cast<double>(scene.balls.size());
}

void LevelBareBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as our world: static bounds are refreshed when moved
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // The project's layers: walls, the default layer, balls and the body,
    // balls touching neither each other nor the body.
    enum : int { kWalls = 1, kDefault = 2, kBalls = 4, kBody = 8 };
    auto add = [&](btCollisionShape* shape, const btVector3& p, float mass, int group, int mask, bool planar) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(p);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setSleepingThresholds(0.1f, 0.1f);
        if (planar) {  // frozen in z and in every rotation
            b->setLinearFactor(btVector3(1, 1, 0));
            b->setAngularFactor(btVector3(0, 0, 0));
        }
        world.addRigidBody(b, group, mask);
        return b;
    };
    const int all = kWalls | kDefault | kBalls | kBody;
    std::vector<btRigidBody*> balls;
    for (int copy = 0; copy < state.range(0); ++copy) {
        const float dx = copy * 20.0f;
        for (int i = 0; i < 60; ++i)
            add(new btBoxShape(btVector3(0.5f, 0.15f, 1)), btVector3(dx - 6 + (i % 12) * 1.1f, -1 + (i / 12) * 2.5f, 0), 0,
                kWalls, all, false);
        for (int i = 0; i < 20; ++i)
            add(new btBoxShape(btVector3(0.2f, 0.2f, 0.2f)),
                btVector3(dx - 5.5f + (i % 10) * 1.1f, 0.5f + (i / 10) * 2.5f, 0), 1, kDefault, all, false);
        add(new btSphereShape(0.4f), btVector3(dx, 4, 0), 2, kBody, kWalls | kDefault | kBody, true);
        for (int i = 0; i < 4; ++i) {
            const float a = 0.5f + i * 1.6f;
            balls.push_back(add(new btSphereShape(0.1f), btVector3(dx + 2.9f * std::cos(a), 4 + 2.9f * std::sin(a), 0),
                                1, kBalls, kWalls | kDefault, true));
        }
    }
    // The balls steered round the same circles as the game's drag.
    auto drag = [&](int step) {
        for (size_t i = 0; i < balls.size(); ++i) {
            const float t = step * 0.02f + static_cast<float>(i);
            const btVector3 home(static_cast<float>(i / 4) * 20.0f, 4, 0);
            const btVector3 target = home + btVector3(2 * std::cos(t), 2 * std::sin(t), 0);
            const btVector3 v = balls[i]->getLinearVelocity();
            const btVector3 desired = (target - balls[i]->getWorldTransform().getOrigin()) / 0.02f;
            balls[i]->setLinearVelocity(v + 0.5f * (desired - v));
            balls[i]->activate(true);
        }
    };
    for (int step = 0; step < kSettleSteps; ++step) {
        drag(step);
        world.stepSimulation(0.02f, 4, 0.005f);
    }
    int step = kSettleSteps;
    for (auto _ : state) {
        drag(step++);
        world.stepSimulation(0.02f, 4, 0.005f);
    }
    benchmark::DoNotOptimize(balls[0]->getWorldTransform().getOrigin());
    state.counters["balls"] = static_cast<double>(balls.size());
    for (auto& b : bodies) world.removeRigidBody(b.get());
}

}  // namespace

// spherebox 1: the game's default, Bullet's closed-form sphere against box
// test; 0: its generic test, to compare. ropes 0: the same scene without its
// ropes (the balls left free), so the ropes' share and the rest of the
// game's step show apart.
BENCHMARK(LevelFixedStep)
    ->ArgNames({"", "spherebox", "ropes"})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 1, 0})
    ->Args({10, 0, 1})
    ->Args({10, 1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelBareBullet)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
