// A body pulled hard into walls through a rope: the rope's correction of
// the body must never leave it inside a wall, at the end of any step (which
// is where it is drawn).

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Solver.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

constexpr float kBodyRadius = 0.4f;

// A side wall whose face is x = 0 and a floor whose top is y = -1; a body
// out in the open tied on a taut rope to an anchor.
std::string Scene(const Vector3& body, const Vector3& anchor) {
    auto v = [](const Vector3& p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               "]";
    };
    return R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collisionMask": ["Walls"]}, {"type": "rope.FixedUpdater"}]},
  {"id": "side", "parent": "root", "layer": "Walls", "position": [1, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 6, 2]}]},
  {"id": "floor", "parent": "root", "layer": "Walls", "position": [-2, -1.5, 0], "components": [{"type": "BoxCollider", "size": [8, 1, 2]}]},
  {"id": "anchor", "parent": "root", "position": )" +
           v(anchor) + R"(},
  {"id": "body", "parent": "root", "layer": "Body", "position": )" +
           v(body) + R"(,
   "components": [{"type": "Rigidbody", "mass": 2, "drag": 0.5, "constraints": 120},
                  {"type": "SphereCollider", "radius": 0.4}]},
  {"id": "rope", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.05},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "anchor", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "end"}]}]})";
}

// How deep a sphere at `p` is in the side wall or the floor.
float DepthInWalls(const Vector3& p) {
    return std::max(p.x + kBodyRadius, -1 - (p.y - kBodyRadius));
}

class BodyAgainstWallTest : public testing_support::RuntimeTest {};

TEST_F(BodyAgainstWallTest, ARopePullingTheBodyIntoAWallNeverLeavesItInside) {
    struct Case {
        const char* what;
        Vector3 body, anchor;  // where the rope is built between them
        Vector3 pulledTo;      // where the anchor goes then: behind the wall
        bool gravity;
    };
    const Case cases[] = {
        // Straight at the wall face: the tether yanks it in.
        {"head on", {-2, 0, 0}, {-1, 0, 0}, {1, 0, 0}, false},
        // At a slant, so it slides along the face as it is pulled in.
        {"at a slant", {-1.5f, 2.5f, 0}, {-0.7f, 2, 0}, {0.8f, 0.3f, 0}, false},
        // Into the corner of the wall and the floor, falling as well.
        {"into the corner", {-1.5f, 0, 0}, {-0.6f, -0.4f, 0}, {0.5f, -1.6f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("templates/Pull.json", Scene(c.body, c.anchor));
        StartRuntime();
        std::string error;
        SceneObject* root =
            Instantiate(runtime().content().LoadTemplate("templates/Pull.json", error), Vector3(0),
                        IdentityRotation());
        ASSERT_NE(root, nullptr) << error;
        auto* body = root->transform().Find("body")->gameObject()->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        body->SetUseGravity(c.gravity);
        runtime().Frame(Time::fixedDeltaTime);
        root->transform().Find("anchor")->SetPosition(c.pulledTo);
        float deepest = -1, reach = -10;
        for (int step = 0; step < 150; ++step) {
            runtime().Frame(Time::fixedDeltaTime);
            const Vector3 p = body->position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
            deepest =
                std::max({deepest, DepthInWalls(p), DepthInWalls(body->transform().position())});
            reach = std::max(reach, p.x + kBodyRadius);  // how near the wall face
        }
        // Bullet's resting contacts sink a few millimetres; the rope must
        // not add to that.
        EXPECT_LT(deepest, 6e-3f);
        // And the pull did bring it up against the wall.
        EXPECT_GT(reach, -0.05f);
    }
}

}  // namespace
