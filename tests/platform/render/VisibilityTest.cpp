// Renderers seen by a camera, and the calls their objects get; headless.

#include <limits>
#include <optional>
#include <random>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Visibility.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Checks when a camera counts an object as seen, which show and hide calls follow from that, and
// how a renderer's bounds keep up with its object. Each test starts with a camera at z = -10 and a
// cube at the origin, and the cube's object also carries a counter of both calls. The tests of the
// calls change the scene, run frames and then compare the running totals. The tests of bounds and
// of the frustum run no frames: they ask the renderer or Visibility directly, the latter with
// matrices taken from the camera.
struct Watcher : Behaviour {
    int shown = 0, hidden = 0;
    bool destroyOnShow = false;
    void OnBecameVisible() override {
        ++shown;
        if (destroyOnShow) Destroy(gameObject());
    }
    void OnBecameInvisible() override { ++hidden; }
};

class VisibilityTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartRuntime();
        // The screen size is static and would carry over from one test to the next, so it is set
        // here. 540 by 960 is portrait, narrower than it is tall.
        Screen::width = 540;
        Screen::height = 960;
        SceneObject* cam = runtime().world().Spawn("camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        SceneObject* o = runtime().world().Spawn("box");
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin("Cube"));
        renderer = o->AddComponent<MeshRenderer>();
        watcher = o->AddComponent<Watcher>();
    }
    // The counts are totals since SetUp, not changes since the last check, so a call that comes
    // twice or at the wrong step also upsets the checks after it.
    void Expect(bool visible, int shown, int hidden, const char* when) {
        EXPECT_EQ(renderer->isVisible(), visible) << when;
        EXPECT_EQ(watcher->shown, shown) << when;
        EXPECT_EQ(watcher->hidden, hidden) << when;
    }
    World& world() { return runtime().world(); }
    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(VisibilityTest, ObjectsHearWhenTheyComeIntoAndLeaveTheView) {
    runtime().RunFrames(2);
    Expect(true, 1, 0, "in front");
    // Ten units ahead of the camera the view reaches about 5.8 up and less than that sideways, so
    // x = 50 is well out of it.
    renderer->transform().SetPosition({50, 0, 0});
    runtime().RunFrames(2);
    Expect(false, 1, 1, "far to the side");
    // The box goes from one unseen place to another. The hidden count stays at 1, because the
    // calls mark a change of state and not each unseen frame.
    renderer->transform().SetPosition({0, 0, -20});
    runtime().RunFrames(1);
    Expect(false, 1, 1, "behind the camera");
    renderer->transform().SetPosition({0, 0, 0});
    runtime().RunFrames(1);
    Expect(true, 2, 1, "back in front");
    // Disabling the renderer counts as leaving the view. The object itself stays active, so its
    // watcher still hears of it and hidden goes from 1 to 2.
    renderer->SetEnabled(false);
    runtime().RunFrames(1);
    Expect(false, 2, 2, "renderer disabled");
    // Both switches are thrown before the next frame, so no frame has the renderer and the camera
    // on together and neither count moves.
    renderer->SetEnabled(true);
    camera->SetEnabled(false);
    runtime().RunFrames(1);
    Expect(false, 2, 2, "no camera");
    camera->SetEnabled(true);
    runtime().RunFrames(1);
    Expect(true, 3, 2, "camera back");
    // An inactive object counts as unseen, but its behaviours are asleep.
    renderer->gameObject()->SetActive(false);
    runtime().RunFrames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(watcher->hidden, 2);
}

TEST_F(VisibilityTest, TheBoundsFollowTheMeshFilterAsItComesAndGoes) {
    SceneObject* o = renderer->gameObject();
    // Off the origin, so that a centre taken from the object's position can be told from a plain
    // zero.
    o->transform().SetPosition({2, 0, 0});
    EXPECT_EQ(renderer->bounds().extents, Vector3(0.5f));
    // No frame runs between here and the checks: the renderer must notice at once that its filter
    // is gone. Its bounds then shrink to a point at the object's position.
    world().DestroyImmediate(o->GetComponent<MeshFilter>());
    EXPECT_EQ(renderer->drawnMesh(), nullptr);
    EXPECT_EQ(renderer->bounds().center, Vector3(2, 0, 0));
    EXPECT_EQ(renderer->bounds().extents, Vector3(0));
    o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin("Quad"));
    // Comparing pointers shows that the built-in mesh is shared: asking for the same name again
    // gives the same object, and the renderer draws that one, not a copy.
    EXPECT_EQ(renderer->drawnMesh(), Mesh::Builtin("Quad").get());
    EXPECT_EQ(renderer->bounds().extents, Vector3(0.5f, 0.5f, 0));
}

// A renderer's world bounds are kept while it stands still: asked before and
// after each change, they are the box around its mesh's corners where it is
// now (turned and scaled too).
TEST_F(VisibilityTest, KeptBoundsFollowEveryChangeOfPoseAndMesh) {
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They all take
        // the same four arguments, whether they use them or not.
        void (*apply)(SceneObject& parent, SceneObject& box, SceneObject& other, World& w);
    };
    const Change changes[] = {
        {"the parent moved", [](SceneObject& p, SceneObject&, SceneObject&, World&) { p.transform().SetPosition({1, 2, 3}); }},
        {"the parent turned", [](SceneObject& p, SceneObject&, SceneObject&, World&) { p.transform().SetLocalRotation(glm::angleAxis(0.6f, Vector3(0, 0, 1))); }},
        {"the parent scaled", [](SceneObject& p, SceneObject&, SceneObject&, World&) { p.transform().SetLocalScale({3, 1, 1}); }},
        {"the box moved", [](SceneObject&, SceneObject& b, SceneObject&, World&) { b.transform().SetLocalPosition({0, -4, 0}); }},
        {"the box hung elsewhere", [](SceneObject&, SceneObject& b, SceneObject& o, World&) { b.transform().SetParent(&o.transform(), false); }},
        {"the box taken out", [](SceneObject&, SceneObject& b, SceneObject&, World&) { b.transform().SetParent(nullptr, false); }},
        {"the parent destroyed", [](SceneObject& p, SceneObject& b, SceneObject&, World& w) {
             // The box is unhooked first so that it outlives its parent; its renderer is asked for
             // bounds again afterwards.
             b.transform().SetParent(nullptr, false);
             w.DestroyImmediate(&p);
         }},
        {"another object moved", [](SceneObject&, SceneObject&, SceneObject& o, World&) { o.transform().SetPosition({7, 7, 7}); }},
        {"the mesh reshaped", [](SceneObject&, SceneObject& b, SceneObject&, World&) {
             Mesh* m = b.GetComponent<MeshFilter>()->sharedMesh();
             // The new corners span (0, 0, 0) to (2, 3, 1), so the centre moves to (1, 1.5, 0.5).
             // Bounds that took over just the new size would still be wrong.
             m->SetVertices({{0, 0, 0}, {2, 1, 0}, {0, 3, 1}});
             m->RecalculateBounds();
         }},
        {"another mesh given", [](SceneObject&, SceneObject& b, SceneObject&, World&) {
             b.GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin("Quad"));
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = world().Spawn("parent");
        parent->transform().SetPosition({-2, 0, 0});
        SceneObject* box = world().Spawn("box", &parent->transform());
        box->transform().SetLocalPosition({0, 1, 0});
        // With this turn the cube's world box is larger than the cube: its x and z extents are 0.5
        // * (cos 0.4 + sin 0.4), about 0.655. A missed rotation therefore shows up far above the
        // tolerance.
        box->transform().SetLocalRotation(glm::angleAxis(0.4f, Vector3(0, 1, 0)));
        // A clone, because one of the changes rewrites the vertices. Done to the shared built-in
        // cube, that would reshape the fixture's box and the cubes of later cases too.
        auto mesh = Mesh::Builtin("Cube")->Clone();
        box->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* r = box->AddComponent<MeshRenderer>();
        SceneObject* other = world().Spawn("other");
        // Works the box out from the present matrix and mesh on each call, so it has nothing
        // stored that could go stale.
        auto fresh = [&] {
            const Matrix4 m = r->transform().localToWorldMatrix();
            const Bounds local = r->drawnMesh()->bounds();
            // Starts as a point at the moved centre, which lies within the corners' box and so
            // adds nothing to it. Starting from the world origin could stretch the result.
            Bounds b{Vector3(m * Vector4(local.center, 1)), Vector3(0)};
            // The three low bits of i pick the signs of x, y and z: i = 5 gives (+1, -1, +1).
            for (int i = 0; i < 8; ++i)
                b.Encapsulate(Vector3(
                    m * Vector4(local.center + local.extents * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1,
                                                                       i & 4 ? 1 : -1),
                                1)));
            return b;
        };
        // (The box around the moved corners, up to rounding.)
        auto expectFresh = [&] {
            const Bounds kept = r->bounds(), want = fresh();
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(kept.center[i], want.center[i], 1e-5f);
                EXPECT_NEAR(kept.extents[i], want.extents[i], 1e-5f);
            }
        };
        expectFresh();  // kept from here on
        c.apply(*parent, *box, *other, world());
        expectFresh();
        // Walks a copy of the roots, since destroying an object changes the world's own list. The
        // fixture's camera and box are spared for the next case.
        for (Transform* t : std::vector<Transform*>(world().roots()))
            if (t->gameObject() != camera->gameObject() && t->gameObject() != renderer->gameObject())
                world().DestroyImmediate(t->gameObject());
    }
}

TEST_F(VisibilityTest, AHandlerMayDestroyItsObject) {
    watcher->destroyOnShow = true;
    // A Ref turns false once its object is destroyed, whereas the fixture's raw renderer and
    // watcher pointers must not be used after the frames below.
    const Ref<SceneObject> box = renderer->gameObject();
    runtime().RunFrames(2);
    EXPECT_FALSE(box);
}

TEST_F(VisibilityTest, BoxesAgainstTheFrustum) {
    // Camera at z = -10, 60 degrees up and down, near 0.3, far 1000.
    const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Half the height of the view in the plane z = 0, ten units from the camera: 10 * tan(30°),
    // about 5.77.
    const float halfHeight = 10 * std::tan(glm::radians(30.0f));
    struct Case {
        const char* name;
        Bounds box;
        bool seen;
    };
    // The edge cases sit just either side of a plane. With 0.5 of extent, a centre 0.4 above the
    // top edge still reaches 0.1 into view, while one at 0.6 stays 0.1 clear. Near the camera, the
    // box spans 0.05 to 0.25 ahead of it, short of 0.3. At the far end, z = 995 covers depths 1004
    // to 1006, and z = 990 covers 999 to 1001, which crosses 1000.
    const Case cases[] = {
        {"centre", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, true},
        // Flat in z, so the tilted top plane crosses the box at one depth.
        {"straddles the top edge", {{0, halfHeight + 0.4f, 0}, {0.5f, 0.5f, 0}}, true},
        {"just above the top edge", {{0, halfHeight + 0.6f, 0}, {0.5f, 0.5f, 0}}, false},
        {"between camera and near plane", {{0, 0, -9.85f}, {0.1f, 0.1f, 0.1f}}, false},
        {"beyond the far plane", {{0, 0, 995}, {1, 1, 1}}, false},
        {"reaching past the far plane", {{0, 0, 990}, {1, 1, 1}}, true},
        {"a point in view", {{1, 1, 5}, {0, 0, 0}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visibility::Intersects(viewProj, c.box), c.seen) << c.name;
}

TEST_F(VisibilityTest, ALooseBoxSettlesOnlyWhatItSettlesForEveryBoxInside) {
    const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const float halfHeight = 10 * std::tan(glm::radians(30.0f));
    struct Case {
        const char* name;
        Bounds loose;
        // True means that any box inside the loose one is seen, false that none is, and empty that
        // the exact box has to be tested.
        std::optional<bool> sure;
    };
    // Comparisons with a NaN are false, so a test for being outside and one for being inside both
    // fail. The answer has to be unsure, not whichever default is left.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"well inside", {{0, 0, 0}, {1, 1, 1}}, true},
        {"well above the top edge", {{0, halfHeight + 2, 0}, {0.5f, 0.5f, 0.5f}}, false},
        {"behind the camera", {{0, 0, -20}, {1, 1, 1}}, false},
        {"across the top edge", {{0, halfHeight, 0}, {0.5f, 0.5f, 0}}, std::nullopt},
        {"around the camera", {{0, 0, -10}, {1, 1, 1}}, std::nullopt},
        {"touching the top edge from inside, within rounding", {{0, halfHeight - 0.5f, 0}, {0.5f, 0.5f, 0}}, std::nullopt},
        {"not a number", {{nan, 0, 0}, {1, 1, 1}}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Visibility::IntersectsWithin(viewProj, c.loose), c.sure) << c.name;

    // Any box inside a loose box gets the loose box's answer whenever that
    // is sure: random cameras, boxes and looser boxes around them.
    std::mt19937 rng(11);
    // The seed is fixed, so with the same standard library a failing i comes up again on the next
    // run.
    std::uniform_real_distribution<float> u(-1, 1);
    int sure = 0, total = 0;
    for (int i = 0; i < 20000; ++i) {
        camera->transform().SetPosition({u(rng) * 5, u(rng) * 5, -10 + u(rng) * 5});
        // The axis has a z of 1 before it is normalized, so its length is never zero.
        camera->transform().SetRotation(glm::angleAxis(u(rng) * 0.6f, glm::normalize(Vector3(u(rng), u(rng), 1))));
        const Matrix4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        // Every third box is a single point, which covers zero extents as well.
        const Bounds box{{u(rng) * 12, u(rng) * 12, u(rng) * 12}, glm::abs(Vector3(u(rng), u(rng), u(rng))) * (i % 3 ? 1.0f : 0.0f)};
        // For odd i the loose box equals the box itself; for even i it is up to 0.3 larger each
        // way.
        const float grow = i % 2 ? 0.0f : std::abs(u(rng)) * 0.3f;
        const Bounds loose{box.center, box.extents + Vector3(grow)};
        const std::optional<bool> within = Visibility::IntersectsWithin(vp, loose);
        ++total;
        // An unsure answer promises nothing, so there is nothing to compare.
        if (!within) continue;
        ++sure;
        ASSERT_EQ(*within, Visibility::Intersects(vp, box)) << i;
        ASSERT_EQ(*within, Visibility::Intersects(vp, loose)) << i;
    }
    // Guards the loop above, which would also pass if each answer were unsure: more than 18000 of
    // the 20000 must be settled.
    EXPECT_GT(sure, total * 9 / 10);  // it does settle most
}

}  // namespace
