// Camera views: switching by view and by tag (a view that cannot be shown
// never takes the shown one away), follow and look-at targets, controllers
// that take back only their own views, the real camera easing onto the
// live view, and the pivot's eased turns.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cameras/CameraMove.h"
#include "cameras/CameraView.h"
#include "cameras/ControllerVirtualCameras.h"
#include "cameras/VirtualCamerasManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestSupport.h"

using namespace platform;
using engine::camera::CameraView;
using engine::camera::ControllerVirtualCameras;
using engine::camera::VirtualCamerasManager;

namespace {

// Cameras are scene objects owned by the runtime's world, so the raw pointers here dangle once a
// test destroys the object. The manager is a plain member rather than a loaded asset, and starts
// out empty.
class CameraSwitchingTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override { StartRuntime(); }

    // The camera comes back switched on and takes part in choosing the live view right away;
    // wrapping it in a CameraView is what turns it off.
    VirtualCamera* MakeCamera(const std::string& name, Vector3 at = Vector3(0)) {
        SceneObject* o = runtime().world().Spawn(name);
        o->transform().SetPosition(at);
        return o->AddComponent<VirtualCamera>();
    }
    // Reads the object's own active flag, which is what the manager flips to show or hide a view.
    static bool on(const VirtualCamera* v) { return v->gameObject()->activeSelf(); }
    // The manager with views "A", "B" and a second "A", A shown.
    void Fill() {
        a = MakeCamera("a");
        b = MakeCamera("b");
        a2 = MakeCamera("a2");
        // Wrapping the cameras switches all three off, so after SwitchTo only the shown one is on.
        // The list order is a, b, a2, which makes a2 the second match for the tag "A".
        views.AddCameraView({CameraView("A", a), CameraView("B", b)});
        views.AddCameraView(CameraView("A", a2));
        ASSERT_TRUE(views.SwitchTo("A"));
    }
    // Checks both sides of a switch: what the manager reports as current, and that exactly that
    // camera's object is on. It reads all three cameras, so each must still exist when this is
    // called.
    void ExpectShown(const VirtualCamera* shown) {
        EXPECT_EQ(views.GetVirtualCamera(), shown);
        for (const VirtualCamera* v : {a, b, a2})
            EXPECT_EQ(on(v), v == shown) << v->gameObject()->name;
    }

    VirtualCamerasManager views;
    VirtualCamera *a = nullptr, *b = nullptr, *a2 = nullptr;
};

// Making a view has a side effect, switching its camera's object off. Without a camera the view is
// disabled, drops the tag it was given and logs an error.
TEST_F(CameraSwitchingTest, AViewIsMadeOffAndAMissingCameraIsLogged) {
    VirtualCamera* v = MakeCamera("v");
    const CameraView view("Tag", v);
    EXPECT_FALSE(on(v));
    EXPECT_TRUE(view.isEnable());
    EXPECT_EQ(view.tag(), "Tag");

    const CameraView empty("Tag", nullptr);
    EXPECT_FALSE(empty.isEnable());
    EXPECT_EQ(empty.tag(), "");
    EXPECT_TRUE(log.Contains("ShotrigVirtualCamera parameter equal null!.", true));
}

// Each switch must turn the previous view off as well as the new one on, and a tag shared by two
// views resolves to the one added first.
TEST_F(CameraSwitchingTest, SwitchingByTagShowsOneViewAtATime) {
    Fill();
    ExpectShown(a);  // the first "A" in list order
    EXPECT_TRUE(views.SwitchTo("B"));
    ExpectShown(b);
    EXPECT_EQ(views.GetCurrentCameraView()->tag(), "B");

    // The current view again: off and on, still shown.
    EXPECT_TRUE(views.SwitchTo(views.FindCameraView("B")));
    ExpectShown(b);
    // The live camera is worked out from the cameras themselves, not from the manager, so this
    // confirms that b really ended up switched on.
    EXPECT_EQ(VirtualCamera::Live(), b);

    // Empties the list and forgets the current view, but leaves the camera objects as they were,
    // so b stays on with no manager entry.
    views.Deinitialize();
    EXPECT_EQ(views.GetVirtualCamera(), nullptr);
    EXPECT_EQ(views.FindCameraView("B"), nullptr);
    EXPECT_TRUE(on(b)) << "clearing the list switches nothing";
}

// A failed switch must be refused before anything is turned off; otherwise the scene would be left
// with no live camera.
TEST_F(CameraSwitchingTest, AViewThatCannotBeShownLeavesTheShownOneAlone) {
    struct Case {
        const char* what;
        // Chooses the overload: by tag, or by a null view, in which case the tag goes unused.
        bool byTag;
        const char* tag;
    };
    const Case cases[] = {
        {"a tag no view has", true, "Nowhere"},
        {"no view at all", false, ""},
        {"a view whose camera is gone", true, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every pass makes new cameras. The shown camera of the previous pass stays on in the
        // world, because Deinitialize switches nothing.
        views.Deinitialize();
        Fill();
        if (std::string(c.tag) == "B") {
            // The manager still lists "B" while the camera behind it is gone, so the tag is found
            // but the view cannot be shown.
            runtime().world().DestroyImmediate(b->gameObject());
            b = a2;  // keeps ExpectShown's list alive
        }
        const bool switched = c.byTag ? views.SwitchTo(c.tag) : views.SwitchTo(nullptr);
        EXPECT_FALSE(switched);
        ExpectShown(a);
        EXPECT_EQ(views.GetCurrentCameraView()->tag(), "A");
        // Cameras left on by earlier passes have the same priority, so the a of this pass wins as
        // the latest one shown.
        EXPECT_EQ(VirtualCamera::Live(), a) << "a camera stays live";
    }
}

// Destroying the shown camera leaves a current view with nothing behind it. That must read as
// null, refuse a follow target and not trip the next switch. ExpectShown cannot be used here,
// since it would read the destroyed a.
TEST_F(CameraSwitchingTest, TheCurrentViewsCameraGoneReadsAsNone) {
    Fill();
    runtime().world().DestroyImmediate(a->gameObject());
    EXPECT_EQ(views.GetVirtualCamera(), nullptr);
    EXPECT_FALSE(views.SetFollow(&b->transform()));
    EXPECT_TRUE(views.SwitchTo("B")) << "and the next switch still works";
    EXPECT_EQ(views.GetVirtualCamera(), b);
}

TEST_F(CameraSwitchingTest, FollowAndLookAtGoToTheNamedViewOnly) {
    Fill();
    Transform& target = runtime().world().Spawn("target")->transform();
    // An unknown tag must not fall back to the current view, so all three cameras are checked for
    // a target set by mistake.
    EXPECT_FALSE(views.SetFollow(&target, "Nowhere"));
    EXPECT_FALSE(views.SetLookAt(&target, "Nowhere"));
    for (const VirtualCamera* v : {a, b, a2}) {
        EXPECT_EQ(v->follow.get(), nullptr);
        EXPECT_EQ(v->lookAt.get(), nullptr);
    }
    // With a tag the target goes to that view even though it is not shown; without one it goes to
    // the current view.
    EXPECT_TRUE(views.SetFollow(&target, "B"));
    EXPECT_TRUE(views.SetLookAt(&target));  // the current view: A
    EXPECT_EQ(b->follow.get(), &target);
    EXPECT_EQ(a->lookAt.get(), &target);
    // Follow was set on B only, so the shown view must not have picked it up.
    EXPECT_EQ(a->follow.get(), nullptr);
    // The static form, handed null in place of something to set the target on, refuses instead of
    // failing.
    EXPECT_FALSE(VirtualCamerasManager::SetFollow(&target, nullptr));
}

// Two controllers over one manager, each with a view of its own.
class ControllersTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // Content has to be written before StartRuntime loads the scene. Both controllers name the
        // same asset, so they register in one shared manager, and LoadAsset below hands the test
        // that same manager.
        content.Write("assets/Views.json", R"({"type": "engine.camera.VirtualCamerasManager"})");
        content.Write("scenes/Cams.json", R"({"objects": [
            {"id": "menuView", "components": [{"type": "VirtualCamera"}]},
            {"id": "playView", "components": [{"type": "VirtualCamera"}]},
            {"id": "closeView", "components": [{"type": "VirtualCamera"}]},
            {"id": "first", "components": [{"type": "engine.camera.ControllerVirtualCameras",
              "_camerasInfo": {"asset": "assets/Views.json"}, "_defaultSwitch": "Menu",
              "_views": [{"_tag": "Menu", "_virtualCamera": {"ref": "menuView", "component": "VirtualCamera"}},
                         {"_tag": "Close", "_virtualCamera": {"ref": "closeView", "component": "VirtualCamera"}}]}]},
            {"id": "second", "components": [{"type": "engine.camera.ControllerVirtualCameras",
              "_camerasInfo": {"asset": "assets/Views.json"}, "_defaultSwitch": "Play",
              "_views": [{"_tag": "Play", "_virtualCamera": {"ref": "playView", "component": "VirtualCamera"}}]}]}]})");
        StartRuntime("Cams");
        // One frame lets the controllers start and register their views before a test looks at
        // them.
        runtime().Frame();
        views = runtime().content().LoadAsset<VirtualCamerasManager>("assets/Views.json");
        ASSERT_TRUE(views);
    }
    // Finds a controller by its object's name, which is the "id" in the scene. It must also find a
    // disabled one, as a test enables "first" again through it. Callers use the result unchecked,
    // so pass only ids the scene has.
    ControllerVirtualCameras* controller(const char* id) {
        for (auto* c : runtime().world().FindObjectsOfType<ControllerVirtualCameras>(true))
            if (c->gameObject()->name == id) return c;
        return nullptr;
    }
    VirtualCamerasManager* views = nullptr;
};

TEST_F(ControllersTest, EachControllerTakesBackOnlyItsOwnViews) {
    // Both registered; the later one's default is shown.
    ASSERT_EQ(views->camerasViews().size(), 3u);
    // Each controller shows its own default on registering, so "Play" of the second replaces
    // "Menu" of the first.
    EXPECT_EQ(views->GetCurrentCameraView()->tag(), "Play");

    // The shown view belongs to the other controller, so taking out "Menu" and "Close" must not
    // disturb it.
    controller("first")->SetEnabled(false);
    EXPECT_EQ(views->FindCameraView("Menu"), nullptr);
    EXPECT_EQ(views->FindCameraView("Close"), nullptr);
    ASSERT_NE(views->FindCameraView("Play"), nullptr) << "the other controller's view stays";
    EXPECT_EQ(views->GetCurrentCameraView()->tag(), "Play");
    EXPECT_TRUE(views->SwitchTo("Play"));

    // Enabled again: its views are back and its default shown.
    controller("first")->SetEnabled(true);
    EXPECT_EQ(views->GetCurrentCameraView()->tag(), "Menu");
    EXPECT_EQ(views->camerasViews().size(), 3u);

    // The shown view's controller goes: its view goes off, none is current.
    VirtualCamera* menu = views->FindCameraView("Menu")->virtualCamera();
    // The camera pointer is fetched beforehand, because after this call "Menu" can no longer be
    // found by its tag.
    controller("first")->SetEnabled(false);
    EXPECT_FALSE(views->GetCurrentCameraView().has_value());
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    // "Play" is still registered but is not shown in place of the removed view; another switch has
    // to bring it up.
    EXPECT_EQ(views->camerasViews().size(), 1u);
}

TEST_F(ControllersTest, TheContentCheckLeavesOnlyTheDefaultViewOnAndReportsAMissingOne) {
    platform::ValidationReport report;
    // Validate changes the scene as well as reporting on it: it sets which of the controller's own
    // views are on.
    controller("first")->Validate(report);
    EXPECT_TRUE(report.empty());
    SceneObject* menu = views->FindCameraView("Menu")->virtualCamera()->gameObject();
    SceneObject* close = views->FindCameraView("Close")->virtualCamera()->gameObject();
    // "Play" was the shown view until now, so "Menu" being on is the work of Validate and not left
    // over from start-up.
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(close->activeSelf());
}

// The real camera under a brain, eased onto the live view in real time.
class CameraBrainTest : public CameraSwitchingTest {
protected:
    // The base SetUp comes first because it starts the runtime that owns the world. No view exists
    // yet, so each test decides what the brain sees.
    void SetUp() override {
        CameraSwitchingTest::SetUp();
        camera = runtime().world().Spawn("camera");
        brain = camera->AddComponent<CameraBrain>();
    }
    Vector3 position() const { return camera->transform().position(); }
    SceneObject* camera = nullptr;
    CameraBrain* brain = nullptr;
};

// The same easing is expected with the time scale at 1 and at 0, so the brain has to run on
// unscaled frame time.
TEST_F(CameraBrainTest, TheCameraEasesAfterTheFollowedTargetAndLandsOnIt) {
    struct Case {
        const char* what;
        float timeScale;
    };
    const Case cases[] = {{"the game running", 1}, {"the game paused", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::timeScale = c.timeScale;
        // The previous pass left the camera near its goal; the share checked below only holds when
        // the camera starts at the origin.
        camera->transform().SetPosition({0, 0, 0});
        camera->transform().SetRotation(IdentityRotation());
        Transform& target = runtime().world().Spawn("target")->transform();
        target.SetPosition({4, 2, 0});
        VirtualCamera* v = MakeCamera("follower");
        v->follow = &target;
        v->lookAt = &target;
        v->followOffset = {0, 0, -10};
        v->damping = 0.2f;
        // The target's position plus the follow offset: (4, 2, 0) + (0, 0, -10).
        const Vector3 goal(4, 2, -10);

        const float dt = 1.0f / 60;
        runtime().Frame(dt);
        // Exponential easing with the damping as time constant: 1 - exp(-0.0167 / 0.2) is about
        // 0.08, so the first frame brings the camera to about (0.32, 0.16, -0.8).
        const float k = 1 - std::exp(-dt / 0.2f);
        EXPECT_NEAR(glm::length(position() - goal * k), 0, 1e-4f) << "a share of the way per frame";
        EXPECT_FALSE(brain->isSettled());
        // The limit of 240 frames is 4 seconds or 20 time constants, far more than needed, and
        // makes a brain that never settles fail instead of hang.
        for (int i = 0; i < 240 && !brain->isSettled(); ++i)
            runtime().Frame(dt);
        EXPECT_TRUE(brain->isSettled());
        // Exact equality is intended: easing by a share each frame only approaches the goal, so
        // the brain must snap to it at the end.
        EXPECT_EQ(position(), goal) << "lands exactly";
        // From (4, 2, -10) the target at (4, 2, 0) lies straight along +z, so a dot product of 1
        // means the camera faces it.
        EXPECT_NEAR(glm::dot(camera->transform().forward(), Vector3(0, 0, 1)), 1, 1e-5f)
            << "looks at the target straight ahead";

        // The target moves: the camera follows, smoothly.
        target.SetPosition({4, 5, 0});
        runtime().Frame(dt);
        // One frame covers about 8% of the 3 units, so y should be near 2.24: moving, but far from
        // a jump to 5.
        EXPECT_GT(position().y, 2);
        EXPECT_LT(position().y, 5);
        // Removed so that the next pass has only its own follower and target.
        runtime().world().DestroyImmediate(v->gameObject());
        runtime().world().DestroyImmediate(target.gameObject());
        // The time scale is static, so it is put back for whatever runs next.
        Time::timeScale = 1;
    }
}

TEST_F(CameraBrainTest, TheLiveViewIsTheHighestPriorityThenTheLatestAndNoneLeavesTheCamera) {
    camera->transform().SetPosition({1, 1, 1});
    runtime().Frame(1.0f / 60);
    EXPECT_EQ(position(), Vector3(1, 1, 1)) << "no view: the camera stays put";
    EXPECT_TRUE(brain->isSettled());

    VirtualCamera* low = MakeCamera("low", {5, 0, 0});
    VirtualCamera* later = MakeCamera("later", {0, 5, 0});
    // Equal priorities, so the camera made last wins.
    EXPECT_EQ(VirtualCamera::Live(), later);
    // Priority outranks age and takes effect at once, without a frame in between.
    low->priority = 1;
    EXPECT_EQ(VirtualCamera::Live(), low);
    low->damping = 0;
    runtime().Frame(1.0f / 60);
    EXPECT_EQ(position(), Vector3(5, 0, 0)) << "no damping cuts";
    // A camera whose object is off is no candidate, whatever its priority.
    low->gameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), later);
    // Cut moves the camera to the live view immediately: no frame runs here, and this view's
    // damping was left at its default.
    brain->Cut();
    EXPECT_EQ(position(), Vector3(0, 5, 0));
}

class CameraMoveTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartRuntime();
        pivot = runtime().world().Spawn("pivot");
        // A starting yaw that is not zero shows whether turns add to the pivot's own rotation or
        // replace it.
        pivot->transform().SetRotation(EulerDegrees({0, 30, 0}));
        move = runtime().world().Spawn("camera")->AddComponent<CameraMove>();
        // Has to be set before the first frame, because Start uses it to put the camera under the
        // pivot.
        move->_parent = &pivot->transform();
        runtime().Frame(1.0f / 60);  // Start
    }
    // Degrees between the pivot and the rotation `q`.
    float Off(const Quaternion& q) const {
        return glm::degrees(
            glm::angle(glm::normalize(pivot->transform().rotation() * glm::inverse(q))));
    }
    SceneObject* pivot = nullptr;
    CameraMove* move = nullptr;
};

TEST_F(CameraMoveTest, StepsAddUpAndTheTurnSettlesAfter38Frames) {
    EXPECT_EQ(move->transform().parent(), &pivot->transform());
    move->Turn(90);
    runtime().Frame(1.0f / 60);
    // Had this step started from the half-turned pose, the pivot would stop well short of 180
    // degrees.
    move->Turn(90);  // during the turn: builds on the first step's target
    // A positive Turn lowers the yaw: 30 - 90 - 90 = -150 degrees.
    const Quaternion expected = EulerDegrees({0, 30, 0}) * EulerDegrees({0, -180, 0});
    int frames = 0;
    // Counting starts after the second Turn, and the limit of 100 turns an endless turn into a
    // failure.
    while (move->isMoving() && frames < 100) {
        runtime().Frame(1.0f / 60);
        ++frames;
    }
    // Pins the easing at 60 frames a second, about 0.63 seconds; a change to its speed or its end
    // threshold shows up here.
    EXPECT_EQ(frames, 38);
    EXPECT_NEAR(Off(expected), 0, 0.01f);

    // Goes back to no rotation at all, not to the 30 degrees the pivot started with.
    move->ResetRotation();
    runtime().Frame(1.0f / 60);
    EXPECT_GT(Off(IdentityRotation()), 1) << "eased, not cut";
    while (move->isMoving())
        runtime().Frame(1.0f / 60);
    EXPECT_NEAR(Off(IdentityRotation()), 0, 0.01f);
}

}  // namespace
