// The game's moments seen in the world: what each one spawns or moves, and
// the shapes of the pulse, the pop and the shake over time.

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cameras/CameraShake.h"
#include "fx/Pop.h"
#include "fx/Pulse.h"
#include "fx/WorldFeedback.h"
#include "game/FinishTrigger.h"
#include "game/GameDelegate.h"
#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "platform/app/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "platform/scene/Validator.h"
#include "player/BlobScaler.h"
#include "support/TestSupport.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The listener as the main scene has it, a main camera with its shake, and
// things for the moments to happen to: a ball with its spring and a coin's look.
constexpr const char* kRig = R"({"objects": [
  {"id": "rig"},
  {"id": "feedback", "parent": "rig", "components": [
    {"type": "fx.WorldFeedback", "_stickBurst": {"template": "templates/fx/StickBurst.json"},
     "_confetti": {"template": "templates/fx/Confetti.json"}}]},
  {"id": "camera", "name": "camera", "parent": "rig", "tag": "MainCamera", "position": [0, 0, -15], "components": [
    {"type": "Camera", "fieldOfView": 35}, {"type": "engine.camera.CameraShake"}]},
  {"id": "ball", "name": "ball", "parent": "rig", "position": [1, 2, 0], "components": [
    {"type": "BlobScaler", "_transform": {"ref": "ballLook", "component": "Transform"}, "scaleMult": 0.42, "pulseAmp": 0.06, "state": 1}]},
  {"id": "ballLook", "parent": "ball"},
  {"id": "coin", "name": "coin", "parent": "rig", "position": [-1, 0, 0]},
  {"id": "face", "parent": "coin", "position": [0, 0, -0.5], "components": [
    {"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer"}]}]})";

// Where the camera stands while the frame is drawn (the GUI pass follows the
// drawing, before the frame's end).
class DrawnPose : public Behaviour {
public:
    // Must be set before the next frame is drawn, since OnGUI reads through it without a check.
    Transform* watched = nullptr;
    // Holds the position from the latest GUI pass only. The loop in the loss test reads it after
    // every frame.
    Vector3 seen{0};
    void OnGUI() override { seen = watched->position(); }
};

class FeedbackEffectsTest : public testing_support::RuntimeTest {
protected:
    // Works on a copy of the shipped content, so the rig can be added as one more template while
    // the burst and confetti templates it names are the real ones.
    void SetUp() override {
        fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        content.Write("templates/test/Rig.json", kRig);
        StartRuntime();
        std::string error;
        // The template is loaded and placed at the origin, so the local positions of the rig's
        // direct children are also their world positions, which the tests below count on.
        rig = Instantiate(runtime().content().LoadTemplate("templates/test/Rig.json", error),
                          {0, 0, 0}, IdentityRotation());
        ASSERT_NE(rig, nullptr) << error;
        // The rig gets one frame before a test raises anything, so its behaviours are already
        // running when the moments come.
        runtime().RunFrames(1);
        ball = Find("ball");
        coin = Find("coin");
        // Find hands back the rig itself when a name is missing, so this line never goes through
        // null. The rig has no shake, and the check below then stops the test.
        shake = Find("camera")->GetComponent<engine::camera::CameraShake>();
        ASSERT_NE(shake, nullptr);
    }
    // Looks at the rig's direct children only and compares names, not ids. The ball's look and the
    // coin's face lie one level deeper and are not found here.
    SceneObject* Find(const std::string& name) {
        for (Transform* t : rig->transform().children())
            if (t->gameObject()->name == name) return t->gameObject();
        ADD_FAILURE() << "no " << name;
        return rig;
    }
    // Particle systems alive in the world, and their particles.
    int Systems() const {
        // Counts over the whole world, because the effects are spawned outside the rig. Tests that
        // may start with some alive compare against a count taken before.
        return static_cast<int>(World::Get().FindObjectsOfType<ParticleSystem>().size());
    }
    int Particles() const {
        int n = 0;
        for (const ParticleSystem* p : World::Get().FindObjectsOfType<ParticleSystem>())
            n += p->particleCount();
        return n;
    }

    SceneObject* rig = nullptr;
    SceneObject* ball = nullptr;
    // Destroyed by the collect test, so it must not be used there after that.
    SceneObject* coin = nullptr;
    engine::camera::CameraShake* shake = nullptr;
};

TEST_F(FeedbackEffectsTest, AStickInPlaySquashesTheBallAndThrowsABurstThere) {
    // Effects need both a started level and a player's ball; the last two rows take away one
    // condition each.
    struct Case {
        const char* what;
        bool started;
        bool playerBall;
        bool effects;
    };
    const Case cases[] = {
        {"a player's ball in play", true, true, true},
        // As quiet as their sounds.
        {"balls settling before play", false, true, false},
        {"a hand's ball", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::isStarted = c.started;
        BlobScaler* blob = ball->GetComponent<BlobScaler>();
        // Zeroed so that a positive speed after the raise can only be the kick given by this
        // stick, not motion left from the row before.
        blob->padScaleSpeed = 0;
        const int before = Systems();
        GameFeedback::Raise(FeedbackKind::BallSticked, {1, 2, 0}, c.playerBall, ball);
        EXPECT_EQ(Systems() - before, c.effects ? 1 : 0);
        EXPECT_EQ(blob->padScaleSpeed > 0, c.effects);
        if (!c.effects) continue;
        // The moment is raised at z 0 and the camera stands at z -15, so a burst at z -0.3 is a
        // little nearer to it and is not hidden inside the ball.
        for (const ParticleSystem* p : World::Get().FindObjectsOfType<ParticleSystem>())
            // At the ball, a little towards the camera (which looks along +z).
            EXPECT_NEAR(glm::distance(p->transform().position(), Vector3(1, 2, -0.3f)), 0, 1e-5f);
        // The look widens, then springs back to where the wall holds it.
        float widest = 1;
        // The spring passes its widest point and settles again within these 60 frames, so the peak
        // has to be followed frame by frame. Looking only at the end would miss it.
        for (int i = 0; i < 60; ++i) {
            runtime().RunFrames(1);
            widest = std::max(widest, blob->padScaleX);
        }
        EXPECT_GT(widest, 1.1f);
        EXPECT_NEAR(blob->padScaleX, blob->normalScale, 0.02f);
        // The burst is small and goes by itself.
        runtime().RunFrames(30);
        // By now 90 frames have passed since the stick, and the system must have removed itself
        // without anyone calling for it.
        EXPECT_EQ(Systems(), before);
    }
}

TEST_F(FeedbackEffectsTest, OnlyTheMomentsWithEffectsSpawnAnything) {
    GameManager::isStarted = true;
    // Counts objects, not particle systems, so that any kind of spawned thing would be noticed.
    const size_t objects = World::Get().objectCount();
    // The level is started and the player's ball is passed with every kind, so the silence comes
    // from the kind alone and not from one of the conditions tested above.
    for (FeedbackKind kind :
         {FeedbackKind::BallPicked, FeedbackKind::BallDropped, FeedbackKind::BallLanded,
          FeedbackKind::RopeStretched, FeedbackKind::BoxBroken, FeedbackKind::LockUnlocked,
          FeedbackKind::ButtonPressed, FeedbackKind::Exploded})
        GameFeedback::Raise(kind, {0, 0, 0}, true, ball);
    // A stick or a collect with nothing named to happen to still does no harm.
    GameFeedback::Raise(FeedbackKind::CoinCollected, {0, 0, 0});
    // A frame is run before counting, so something spawned late, during an update, would show as
    // well.
    runtime().RunFrames(1);
    EXPECT_EQ(World::Get().objectCount(), objects);
    // With no object named there is nothing to squash, but the position is known, so the burst is
    // still thrown.
    GameFeedback::Raise(FeedbackKind::BallSticked, {0, 0, 0}, true);
    EXPECT_EQ(Systems(), 1);
}

TEST_F(FeedbackEffectsTest, ACollectedCoinsLookPopsAfterTheCoinHasGone) {
    // The order matters: the pop must take over the look while the coin still exists. The coin is
    // destroyed right after, as happens in play, and the pop has to live on without it.
    GameFeedback::Raise(FeedbackKind::CoinCollected, coin->transform().position(), false, coin);
    World::Get().Destroy(coin);
    const auto pops = World::Get().FindObjectsOfType<fx::Pop>();
    ASSERT_EQ(pops.size(), 1u);
    Transform& pop = pops.front()->transform();
    // The child is the coin's face, moved under the pop. The coin stood at (-1, 0, 0) and the face
    // 0.5 in front of it, which gives (-1, 0, -0.5) in the world.
    ASSERT_EQ(pop.childCount(), 1);
    // The face kept its place in the world.
    EXPECT_NEAR(glm::distance(pop.children().front()->position(), Vector3(-1, 0, -0.5f)), 0, 1e-4f);
    runtime().RunFrames(1);
    float largest = 0;
    // The pop destroys itself, so the loop looks for one again before each use of pops.front();
    // the stored pointer would otherwise be read after its object was gone.
    for (int i = 0; i < 30 && World::Get().FindObjectOfType<fx::Pop>(); ++i) {
        largest = std::max(largest, pops.front()->transform().localScale().x);
        runtime().RunFrames(1);
    }
    EXPECT_GT(largest, 1.3f);
    EXPECT_EQ(World::Get().FindObjectOfType<fx::Pop>(), nullptr);
    // The face has the only mesh renderer in the rig, so finding none shows that the look was not
    // left behind in the world.
    EXPECT_EQ(World::Get().FindObjectOfType<MeshRenderer>(), nullptr)
        << "the look went with the pop";
}

TEST_F(FeedbackEffectsTest, AWinThrowsConfettiInFrontOfTheCamera) {
    GameDelegate::InvokeOnWin();
    // Read straight after the win, before a frame passes, so the positions are the ones the
    // confetti was spawned at.
    const auto systems = World::Get().FindObjectsOfType<ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    EXPECT_LE(Particles(), 60) << "few and cheap";
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    for (const ParticleSystem* p : systems) {
        const Transform& view = camera->transform();
        // From the camera to the system. Its parts along the camera's forward, right and up axes
        // say where the system lies in the view, however the camera is turned.
        const Vector3 to = p->transform().position() - view.position();
        // The limits below are multiples of this depth, since the view widens evenly with
        // distance.
        const float ahead = glm::dot(to, view.forward());
        EXPECT_GT(ahead, 0) << "in front";
        // Within the middle of the view across, at most a little below it.
        EXPECT_LT(std::abs(glm::dot(to, view.right())), ahead * 0.1f);
        // Half of the rig's 35 degree field of view has a tangent of about 0.32, so a system 10
        // ahead may lie at most about 3.2 below the middle, the lower edge of the view.
        EXPECT_GT(glm::dot(to, view.up()),
                  -ahead * std::tan(glm::radians(camera->fieldOfView * 0.5f)));
    }
    // Rising into view, then gone.
    runtime().RunFrames(20);
    for (const ParticleSystem* p : World::Get().FindObjectsOfType<ParticleSystem>())
        for (const ParticleSystem::Particle& q : p->particles())
            EXPECT_GT(q.position.y, p->transform().position().y);
    // With the 20 frames before, this makes 170, a little under three seconds at 60 frames a
    // second.
    runtime().RunFrames(150);
    EXPECT_EQ(Systems(), 0);
}

TEST_F(FeedbackEffectsTest, ALossShakesTheDrawnFrameAndLeavesTheCameraWhereItWas) {
    Transform& camera = shake->transform();
    const Vector3 rest = camera.position();
    // The probe sits on the rig, apart from the camera, and only watches its transform. Reading
    // the camera after RunFrames would show no shake, because the offset has been taken off by
    // then.
    DrawnPose* drawn = rig->AddComponent<DrawnPose>();
    drawn->watched = &camera;
    GameDelegate::InvokeOnLose();
    ASSERT_TRUE(shake->isShaking());
    float largest = 0;
    int frames = 0;
    // The limit of 120 frames turns a shake that does not end into a failed check on the frame
    // count instead of a test that hangs.
    for (; shake->isShaking() && frames < 120; ++frames) {
        runtime().RunFrames(1);
        largest = std::max(largest, glm::distance(drawn->seen, rest));
        // Displaced only while the frame is drawn: at its end it is back.
        EXPECT_EQ(camera.position(), rest) << "frame " << frames;
    }
    // Guards against a shake that passes the other checks by never moving the camera during the
    // drawing.
    EXPECT_GT(largest, 0.05f);
    // About 0.4 s at 60 frames a second, in real time.
    EXPECT_NEAR(frames, 24, 2);
    EXPECT_EQ(camera.position(), rest);

    // Switched off mid-shake, it takes its offset off at once.
    shake->Shake();
    // Called by hand, so the offset is put on without the end of a frame to take it off. Disabling
    // then has to do that itself, or the camera would stay displaced.
    shake->LateUpdate();
    EXPECT_NE(camera.position(), rest);
    shake->SetEnabled(false);
    EXPECT_EQ(camera.position(), rest);
}

// OffsetAt depends on the time since the start alone, so a bare component without world or runtime
// is enough here.
TEST(CameraShakeTest, TheOffsetDiesAwayToRest) {
    engine::camera::CameraShake shake;
    EXPECT_EQ(shake.OffsetAt(-0.1f), Vector2(0));
    float envelope = shake._amplitude;
    for (float t = 0; t < shake._seconds; t += 0.01f) {
        // The share of the shake still to come, from 1 down to 0. Squared, it lets the shake fall
        // quickly: halfway through, the bound is a quarter of the amplitude. The root of two is
        // there because both axes may be at their limit at once.
        const float left = 1 - t / shake._seconds;
        EXPECT_LE(glm::length(shake.OffsetAt(t)),
                  shake._amplitude * left * left * std::sqrt(2.0f) + 1e-6f)
            << t;
        envelope = shake._amplitude * left * left;
    }
    // The last sample lies within 0.01 s of the end. For a shake of 0.4 s, left is then at most
    // about 0.025 and the envelope about 0.0006 of the amplitude.
    EXPECT_LT(envelope, 0.01f * shake._amplitude);
    // Exactly zero, not merely near it, so that no small offset remains on the camera once the
    // time is up.
    EXPECT_EQ(shake.OffsetAt(shake._seconds), Vector2(0));
    EXPECT_EQ(shake.OffsetAt(10), Vector2(0));
}

TEST(PulseTest, ThePulseStaysWithinItsRangeAndReachesBothEnds) {
    struct Case {
        float amplitude, frequency;
    };
    // Five seconds hold four full cycles at 0.8 a second and ten at 2, so both ends are reached in
    // each. An amplitude of 0 must stay at 1 throughout.
    const Case cases[] = {{0.07f, 0.8f}, {0.2f, 2}, {0, 1}};
    for (const Case& c : cases) {
        fx::Pulse pulse;
        pulse.amplitude = c.amplitude;
        pulse.frequency = c.frequency;
        // Both start outside the range the factors can take, 0.8 to 1.2 in these cases, so the
        // first sample replaces them.
        float lo = 2, hi = 0;
        for (double t = 0; t < 5; t += 1.0 / 60) {
            const float f = pulse.FactorAt(t);
            lo = std::min(lo, f);
            hi = std::max(hi, f);
        }
        SCOPED_TRACE(c.amplitude);
        EXPECT_GE(lo, 1 - c.amplitude - 1e-6f);
        EXPECT_LE(hi, 1 + c.amplitude + 1e-6f);
        // The samples are a sixtieth of a second apart and can fall beside the true extremes, so
        // reaching the ends is checked more loosely than staying within them.
        EXPECT_NEAR(lo, 1 - c.amplitude, 0.01f);
        EXPECT_NEAR(hi, 1 + c.amplitude, 0.01f);
        EXPECT_FLOAT_EQ(pulse.FactorAt(0), 1);
    }
}

// The factor starts at 1, meets the peak exactly when growing ends, and is down to 0 after the
// shrinking time.
TEST(PopTest, APopSwellsThenShrinksToNothing) {
    fx::Pop pop;
    EXPECT_FLOAT_EQ(pop.FactorAt(0), 1);
    EXPECT_FLOAT_EQ(pop.FactorAt(pop.growSeconds), pop.peak);
    float last = pop.peak;
    for (float t = pop.growSeconds; t < pop.growSeconds + pop.shrinkSeconds; t += 0.01f) {
        // Each sample is held against the one before it, so a bounce on the way down fails even if
        // it stays below the peak. The small allowance is for rounding.
        EXPECT_LE(pop.FactorAt(t), last + 1e-6f) << t;
        last = pop.FactorAt(t);
    }
    EXPECT_EQ(pop.FactorAt(pop.growSeconds + pop.shrinkSeconds), 0);
}

// Every shipped level shows its finish as the ring, on the finish that wins
// it, and the content as a whole passes the validation pass.
TEST(ShippedFinishTest, EveryLevelsFinishIsTheRingAndTheContentIsClean) {
    // Counted so that an empty folder fails at the end; with no files the loop would check nothing
    // and pass.
    int levels = 0;
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(GLOOP_TEST_CONTENT_DIR) / "templates/levels")) {
        SCOPED_TRACE(e.path().filename().string());
        std::ifstream in(e.path());
        const nlohmann::json level = nlohmann::json::parse(in);
        std::string finishId;
        // Points into level, which lives as long as this turn of the loop, so no copy of the
        // object is made.
        const nlohmann::json* flag = nullptr;
        // The two objects may come in either order in the file, so both are collected in one pass
        // and compared only afterwards.
        for (const nlohmann::json& o : level["objects"]) {
            // An object without components gives an empty array here and is passed over without an
            // error.
            for (const nlohmann::json& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "FinishTrigger") finishId = o.value("id", "");
            if (o.value("id", "") == "flag") flag = &o;
        }
        ASSERT_FALSE(finishId.empty());
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->value("template", ""), "templates/fx/FinishRing.json");
        // The parent must be the very object that carries the trigger, so the ring the player sees
        // is at the place that wins the level.
        EXPECT_EQ(flag->value("parent", ""), finishId);
        ++levels;
    }
    EXPECT_GT(levels, 0);
    // This test has no runtime fixture to start it from a fresh state, so statics left by earlier
    // tests in the same process are reset by hand before the world is made.
    platform::StaticState::ResetAll();
    platform::World world;
    platform::Content content(platform::Content::Options{GLOOP_TEST_CONTENT_DIR, false});
    const platform::ValidationReport report = platform::ValidateContent(content, world);
    // Every problem becomes its own failure, so one run lists them all instead of stopping at the
    // first.
    for (const platform::ContentProblem& p : report.problems())
        ADD_FAILURE() << p.ToString();
}

}  // namespace
