#pragma once
// Small scenes built in code over a headless runtime, stepped one fixed
// step at a time, and a behaviour that writes down the contacts it hears.

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestSupport.h"

namespace physics_test {

using namespace platform;

// Writes "Kind:other" lines, one per callback, and keeps the last collision.
class ContactLog : public Behaviour {
  public:
    std::vector<std::string> events;
    Collision lastEnter;

    void OnTriggerEnter(Collider* c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { Note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c.collider);
        lastEnter = c;
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.collider); }

    // The events of the current step, cleared.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

  private:
    void Note(const char* kind, Collider* other) {
        events.push_back(std::string(kind) + ":" + (other ? other->gameObject()->name : "?"));
    }
};

class PhysicsTest : public testing_support::RuntimeTest {
  protected:
    void SetUp() override { StartRuntime(); }

    World& world() { return runtime().world(); }
    PhysicsWorld& physics() { return runtime().physics(); }

    // Exactly one fixed step per frame.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }

    SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        SceneObject* o = world().Spawn(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    SceneObject* Sphere(const std::string& name, Vector3 position, float radius, int layer = 0) {
        SceneObject* o = world().Spawn(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        return o;
    }
    static Rigidbody* Body(SceneObject* o, bool kinematic = false, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }
};

}  // namespace physics_test
