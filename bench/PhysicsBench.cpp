// The physics fixed step on a level-sized scene (4 dynamic balls, 60 static
// and 20 dynamic boxes, 4 substeps): our whole step (sync, Bullet, write
// back, contact reports) against a bare Bullet world stepping the same bodies.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// One step of 0.02 s, cut by kSubsteps into four slices of 0.005 s. Both benchmarks take these two
// values, so they simulate the same time per iteration.
constexpr float kStep = 0.02f;
constexpr int kSubsteps = 4;

// `size` holds full edge lengths: BoxCollider takes them as they are, while a btBoxShape needs
// them halved.
struct Layout {
    Vector3 position, size;
};

// Shelves in a 12 × 5 grid, boxes above them, balls in between.
std::vector<Layout> StaticBoxes() {
    std::vector<Layout> out;
    // Column is i % 12 and row is i / 12: i = 13 gives column 1, row 1, so x = -4.9 and y = 1.5.
    for (int i = 0; i < 60; ++i)
        out.push_back({{-6 + (i % 12) * 1.1f, -1 + (i / 12) * 2.5f, 0}, {1, 0.3f, 2}});
    return out;
}
std::vector<Layout> DynamicBoxes() {
    std::vector<Layout> out;
    // Ten to a row: i = 13 lands at x = -2.2, y = 3, between the shelf rows at 1.5 and 4, so each
    // box has a shelf below to fall on.
    for (int i = 0; i < 20; ++i)
        out.push_back({{-5.5f + (i % 10) * 1.1f, 0.5f + (i / 10) * 2.5f, 0}, {0.4f, 0.4f, 0.4f}});
    return out;
}
Vector3 BallStart(int i) {
    return {-3.0f + 2 * i, 4.0f, 0};
}
// The balls are dragged around all the time, as in play.
Vector3 DragVelocity(int step, int ball) {
    // The ball's index shifts the phase by one radian, so the balls move in different directions
    // at the same speed of 2. It depends on nothing but step and ball, which gives both benchmarks
    // the same input.
    const float t = step * kStep + ball;
    return {2 * std::cos(t), 2 * std::sin(t), 0};
}

void GloopFixedStep(benchmark::State& state) {
    PhysicsSettings settings;
    settings.substeps = kSubsteps;
    std::array<uint32_t, 32> masks;
    // Every bit set lets each of the 32 layers touch all the others, matching the mask of -1 in
    // BareBulletStep.
    masks.fill(0xffffffffu);
    PhysicsWorld physics(settings, masks);
    std::unique_ptr<World> world = std::make_unique<World>();
    for (const Layout& l : StaticBoxes()) {
        SceneObject* o = world->Spawn("shelf");
        o->transform().SetPosition(l.position);
        o->AddComponent<BoxCollider>()->size = l.size;
    }
    for (const Layout& l : DynamicBoxes()) {
        SceneObject* o = world->Spawn("box");
        o->transform().SetPosition(l.position);
        o->AddComponent<BoxCollider>()->size = l.size;
        o->AddComponent<Rigidbody>();
    }
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = world->Spawn("ball");
        o->transform().SetPosition(BallStart(i));
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        balls.push_back(o->AddComponent<Rigidbody>());
    }
    int step = 0;
    for (auto _ : state) {
        // Set anew before each step, so what gravity and contacts did to a ball's velocity doesn't
        // build up.
        for (int i = 0; i < 4; ++i)
            balls[i]->SetVelocity(DragVelocity(step, i));
        physics.Step(kStep);
        physics.ReportContacts();
        ++step;
    }
    benchmark::DoNotOptimize(balls[0]->position());
    state.counters["bodies"] = double(physics.bodyCount());
    // The ball's position and the body count are read before this, while the world still exists.
    world.reset();
}

void BareBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Argument 0: Bullet's defaults. Argument 1: our world's settings (static
    // bounds not refreshed every substep, our sleep thresholds), so the
    // difference to GloopFixedStep is what our layer costs.
    const bool ours = state.range(0) == 1;
    world.setForceUpdateAllAabbs(!ours);
    // Shapes are declared before bodies, so they are destroyed after the bodies that point to
    // them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, const Vector3& p, float mass) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (ours) bodies.back()->setSleepingThresholds(0.1f, 0.1f);
        world.addRigidBody(bodies.back().get(), 1, -1);
        return bodies.back().get();
    };
    auto half = [](const Vector3& s) { return btVector3(s.x / 2, s.y / 2, s.z / 2); };
    for (const Layout& l : StaticBoxes())
        add(new btBoxShape(half(l.size)), l.position, 0);
    for (const Layout& l : DynamicBoxes())
        add(new btBoxShape(half(l.size)), l.position, 1);
    std::vector<btRigidBody*> balls;
    for (int i = 0; i < 4; ++i)
        balls.push_back(add(new btSphereShape(0.3f), BallStart(i), 1));
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            const Vector3 v = DragVelocity(step, i);
            balls[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            // Setting a velocity doesn't wake a sleeping Bullet body, and a sleeping one wouldn't
            // be moved.
            balls[i]->activate(true);
        }
        // 0.02 / 0.005 makes exactly four substeps, the most allowed here, with no time left over
        // for the next call.
        world.stepSimulation(kStep, kSubsteps, kStep / kSubsteps);
        ++step;
    }
    benchmark::DoNotOptimize(balls[0]->getWorldTransform().getOrigin());
    // The bodies are declared after the world and so destroyed before it; they must leave it
    // first, or it would hold dangling pointers.
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
}

}  // namespace

BENCHMARK(GloopFixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
