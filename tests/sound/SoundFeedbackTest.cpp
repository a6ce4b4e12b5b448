// The game heard and felt: each moment of play, through the hook where it
// happens, plays its own clip; sticks and wins pulse; the music quietens in
// play; the sound switch silences it all; without a device nothing fails.

#include <SDL.h>

#include <algorithm>
#include <functional>

#include "draggables/Box.h"
#include "draggables/Coin.h"
#include "game/GameDelegate.h"
#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "obstacles/Button.h"
#include "obstacles/Laser.h"
#include "obstacles/Lock.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Validator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"
#include "player/BallMover.h"
#include "sound/SoundBank.h"
#include "sound/SoundFeedback.h"
#include "support/AudioSupport.h"

using namespace platform;
using sound::Sfx;
using sound::SoundBank;

namespace {

// A kinematic body with a trigger sphere: nothing makes the coin fall, and its Coin component
// refers to the Rigidbody on the same object. SetUp stores it as templates/Coin.json.
constexpr const char* kCoin = R"({"objects": [
  {"id": "coin", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
    {"type": "Coin", "_rigidBody": {"ref": "coin", "component": "Rigidbody"}}]}]})";

// The collector names assets/CoinsData.json, so SetUp has to write that asset as well. The two
// volumes, 0.8 and 0.3, are the figures the music test expects; change them together.
constexpr const char* kMain = R"({"objects": [
  {"id": "coins", "components": [
    {"type": "engine.coin.CoinCollector", "_coinsData": {"asset": "assets/CoinsData.json"}}]},
  {"id": "sound", "components": [
    {"type": "sound.SoundFeedback", "_menuMusicVolume": 0.8, "_playMusicVolume": 0.3}]}]})";

// Runs a small scene with one SoundFeedback against SDL's dummy audio driver, so clips and music
// can be asked about without a sound card. The tests raise events or call a component's own hook,
// then read the static state of Audio and Vibration. That state is shared by the rows of a table,
// so the loops clear it before each row.
class SoundFeedbackTest : public testing_support::RuntimeTest {
protected:
    // The files come first because StartRuntime loads the scene from them, and the device is
    // opened before the scene starts, as the music is expected to be playing as soon as SetUp
    // ends. If opening fails, the ASSERT leaves SetUp early and googletest does not run the test
    // body.
    void SetUp() override {
        content.Write("assets/CoinsData.json",
                      R"({"type": "engine.coin.CoinsData", "_data": {"totalCoins": 0}})");
        content.Write("templates/Coin.json", kCoin);
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        content.Write("scenes/Main.json", kMain);
        Audio::Options options;
        options.bufferFrames = 512;
        ASSERT_TRUE(Audio::Open(options));
        StartRuntime("Main");
    }
    void TearDown() override { Audio::Close(); }

    // The clip is on one of the effect voices now.
    static bool Playing(Sfx sfx) {
        // Clips are matched by address, not by their samples, so this relies on SoundBank::Clip
        // giving a reference to the very object the voice plays.
        const std::vector<const SoundClip*> clips = Audio::PlayingClips();
        return std::find(clips.begin(), clips.end(), &SoundBank::Clip(sfx)) != clips.end();
    }
    static int PulsesAfterAWhile() {
        // The time passed is ten seconds ahead of SDL's millisecond clock, so a pulse that is due
        // later, such as the second one of a win, has started by the time of the count. The count
        // adds up until Vibration::Reset.
        Vibration::Update(SDL_GetTicks64() + 10000);
        return Vibration::pulsesStarted();
    }
    SceneObject* Body() {
        SceneObject* o = runtime().world().Spawn("body");
        // Fifty units below the origin, far from the coin and balls that the rows place there.
        o->transform().SetPosition({0, -50, 0});
        o->tag = "Player";
        return o;
    }

    // As a member it is set before SetUp opens the device and restored only after TearDown has
    // closed it.
    testing_support::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

// Each row triggers one moment and expects exactly one effect voice, holding the named clip. A
// hook that plays nothing, the wrong clip, or a second clip on top fails its row.
TEST_F(SoundFeedbackTest, EachHookPlaysItsClip) {
    struct Case {
        const char* what;
        std::function<void()> act;
        Sfx expected;
    };
    const Case cases[] = {
        // The devices' own hooks.
        {"a coin the body collects",
         [this] {
             Make<Coin>("templates/Coin.json", {0, 0, 0})
                 ->Triggered(Body()->AddComponent<SphereCollider>());
         },
         Sfx::Coin},
        {"a box breaking", [this] { Body()->AddComponent<Box>()->Destruct(); }, Sfx::BoxBroken},
        {"a lock opening", [this] { Body()->AddComponent<Obstacles::Lock>()->Unlock(); },
         Sfx::KeyUnlocked},
        {"a button pressed",
         [this] { Body()->AddComponent<Obstacles::Button>()->Triggered(nullptr); },
         Sfx::ButtonPressed},
        {"a ball picked",
         [this] {
             BallMover* ball = Make<BallMover>("templates/Ball.json", {0, 0, 0});
             ball->needState = BallState::Picked;
             ball->SwitchState();
         },
         Sfx::BallPicked},
        {"a ball let go in the open",
         [this] {
             BallMover* ball = Make<BallMover>("templates/Ball.json", {0, 0, 0});
             ball->needState = BallState::Picked;
             ball->SwitchState();
             // Picking the ball up has already played a clip of its own; left sounding, it would
             // make two effects where the check below allows one.
             Audio::StopEffects();
             ball->nearWall = false;
             ball->needState = BallState::MidAir;
             ball->SwitchState();
         },
         Sfx::BallDropped},
        {"a flying ball sticking",
         [this] {
             BallMover* ball = Make<BallMover>("templates/Ball.json", {0, 0, 0});
             ball->needState = BallState::Sticked;
             ball->SwitchState();
         },
         Sfx::BallSticked},
        {"a ball let go beside a wall",
         [this] {
             BallMover* ball = Make<BallMover>("templates/Ball.json", {0, 0, 0});
             ball->needState = BallState::Picked;
             ball->SwitchState();
             // Clears the pick's clip, so what remains is the sound of going straight from Picked
             // to Sticked: the stick alone, with no drop beside it.
             Audio::StopEffects();
             ball->needState = BallState::Sticked;
             ball->SwitchState();
         },
         Sfx::BallSticked},
        {"a UI button clicked",
         [this] {
             // The click is handed straight to the button, without any pointer input; the event
             // system is there because the event data is built from one.
             auto* events = runtime().world().Spawn("events")->AddComponent<ui::EventSystem>();
             Body()->AddComponent<ui::Button>()->OnPointerClick(ui::PointerEventData(events));
         },
         Sfx::UiClick},
        {"a toggle clicked",
         [this] {
             auto* events = runtime().world().Spawn("events")->AddComponent<ui::EventSystem>();
             Body()->AddComponent<ui::Toggle>()->OnPointerClick(ui::PointerEventData(events));
         },
         Sfx::UiClick},
        // The moments only the listener sees (their hooks have their own tests).
        {"a free ball landing", [] { GameFeedback::Raise(FeedbackKind::BallLanded, {}, true); },
         Sfx::BallDropped},
        {"a rope at full stretch",
         [] { GameFeedback::Raise(FeedbackKind::RopeStretched, {}, true); }, Sfx::RopeStretched},
        {"a core exploding", [] { GameFeedback::Raise(FeedbackKind::Exploded, {}); },
         Sfx::Explosion},
        {"a win", [] { GameDelegate::InvokeOnWin(); }, Sfx::Win},
        {"a loss", [] { GameDelegate::InvokeOnLose(); }, Sfx::Lose},
    };
    // Sticks make no sound before the level has started, so the BallSticked rows need this flag.
    GameManager::isStarted = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one runtime and one set of voices, so the previous row's clip may still
        // be sounding.
        Audio::StopEffects();
        c.act();
        EXPECT_TRUE(Playing(c.expected));
        EXPECT_EQ(Audio::PlayingEffects(), 1);
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SoundFeedbackTest, ASoundOnlyForTheSticksAPlayerMakes) {
    struct Case {
        const char* what;
        bool started;
        bool playerBall;
        bool sound;
        int pulses;
    };
    const Case cases[] = {
        // Balls settling while the level is placed are heard and felt not at all.
        {"placing the character", false, true, false, 0},
        // In play, a stick blops; one of the character's balls also pulses once.
        {"the character's ball", true, true, true, 1},
        {"a hand's ball", true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Audio::StopEffects();
        // The pulse count is cumulative: without this the one pulse of the second row would still
        // be counted in the third, which expects none.
        Vibration::Reset();
        GameManager::isStarted = c.started;
        GameFeedback::Raise(FeedbackKind::BallSticked, {}, c.playerBall);
        EXPECT_EQ(Playing(Sfx::BallSticked), c.sound);
        EXPECT_EQ(PulsesAfterAWhile(), c.pulses);
    }
}

TEST_F(SoundFeedbackTest, AWinPulsesTwice) {
    GameDelegate::InvokeOnWin();
    EXPECT_EQ(PulsesAfterAWhile(), 2);
    sound::VibrationSwitch(false);
    GameDelegate::InvokeOnWin();
    // Still 2 and not 4: the count keeps the first win's pulses, and the second win adds none with
    // the switch off.
    EXPECT_EQ(PulsesAfterAWhile(), 2);
}

TEST_F(SoundFeedbackTest, TheMusicLoopsOnTheMenuAndQuietensInPlay) {
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.8f);
    GameDelegate::InvokeOnStart();
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.3f);
    EXPECT_TRUE(Audio::MusicPlaying());
    // The next scene's menu keeps the loop going at the menu's level.
    GameManager::isStarted = false;
    // Audio stays open between the two runtimes, so this also covers a new scene taking over music
    // that is already playing, at 0.3, and bringing it back to 0.8.
    StartRuntime("Main");
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.8f);
}

TEST_F(SoundFeedbackTest, TheSoundSwitchSilencesEverythingAtOnce) {
    GameManager::isStarted = true;
    for (int i = 0; i < 6; ++i)
        GameFeedback::Raise(FeedbackKind::CoinCollected, {});
    ASSERT_GT(Audio::PlayingEffects(), 0);
    sound::SoundSwitch(false);
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    EXPECT_FALSE(Audio::MusicPlaying());
    GameFeedback::Raise(FeedbackKind::CoinCollected, {});
    GameDelegate::InvokeOnWin();
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    // Looks at the mixed samples themselves, so a sound that the voice count and the music flag
    // miss would still show.
    EXPECT_EQ(testing_support::ListenToMix(0.05f).peak, 0);
    sound::SoundSwitch(true);
    // The music is back as soon as the switch is on, with no new scene or start event.
    EXPECT_TRUE(Audio::MusicPlaying());
    GameFeedback::Raise(FeedbackKind::CoinCollected, {});
    EXPECT_TRUE(Playing(Sfx::Coin));
}

TEST_F(SoundFeedbackTest, ManyMomentsAtOnceStayWithinFullScale) {
    GameManager::isStarted = true;
    Audio::SetMusicVolume(1);
    for (int round = 0; round < 3; ++round) {
        // Walks the enum by number from 0 to Exploded, so a kind declared after Exploded would be
        // left out.
        for (int k = 0; k <= static_cast<int>(FeedbackKind::Exploded); ++k)
            GameFeedback::Raise(static_cast<FeedbackKind>(k), {}, true);
        GameDelegate::InvokeOnWin();
    }
    EXPECT_EQ(Audio::PlayingEffects(), 16);
    const testing_support::Mixed mixed = testing_support::ListenToMix(0.3f);
    // No sample may sit at the limit of the range; the peak check after it keeps plain silence
    // from passing.
    EXPECT_EQ(mixed.atRail, 0);
    EXPECT_GT(mixed.peak, 0);
}

TEST_F(SoundFeedbackTest, WithoutADeviceTheGamePlaysOnSilently) {
    Audio::Close();
    // Overrides the fixture's dummy driver until the test ends. SDL has no driver of this name, so
    // the open below fails.
    testing_support::ScopedEnv none("SDL_AUDIODRIVER", "none");
    EXPECT_FALSE(Audio::Open());
    // Started again so that SoundFeedback goes through its whole start with no device open.
    StartRuntime("Main");
    GameManager::isStarted = true;
    GameFeedback::Raise(FeedbackKind::BallSticked, {}, true);
    GameDelegate::InvokeOnStart();
    GameDelegate::InvokeOnWin();
    runtime().RunFrames(3);
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace

namespace {

// A beam from the origin along +x, traced by its first physics step.
Obstacles::Laser* Beam(Runtime& rt) {
    SceneObject* o = rt.world().Spawn("laser");
    auto* laser = o->AddComponent<Obstacles::Laser>();
    rt.Frame(Time::fixedDeltaTime);
    return laser;
}

// The level falls in a straight line with distance, 1 - d / 2.5, and stops at 0. Half a unit off
// gives 1 - 0.2 = 0.8; of two listeners at 2 and 1 units the nearer counts, giving 0.6; at 3 units
// it is 0. The beam begins at its origin: a listener at x = -1 is on the same line but one unit
// from the beam, so it hears 0.6 and not 1.
TEST_F(SoundFeedbackTest, TheLaserHumGrowsNearALiveBeam) {
    auto* feedback = runtime().world().FindObjectOfType<sound::SoundFeedback>();
    ASSERT_NE(feedback, nullptr);
    Obstacles::Laser* laser = Beam(runtime());
    ASSERT_TRUE(laser->activated());
    struct Case {
        const char* what;
        std::vector<Vector3> listeners;
        float level;
    };
    const Case cases[] = {
        // The hearing distance is 2.5 units from the beam's line.
        {"on the beam", {{5, 0, 0}}, 1},
        {"half a unit off", {{5, 0.5f, 0}}, 0.8f},
        {"the nearest of several", {{5, 2, 0}, {9, -1, 0}}, 0.6f},
        {"behind its origin", {{-1, 0, 0}}, 0.6f},
        {"out of hearing", {{5, 3, 0}}, 0},
        {"nobody listening", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(feedback->HumLevelAt(c.listeners), c.level, 1e-4f);
    }
    laser->Deactivate();
    // The same spot gave 1 while the beam was on.
    EXPECT_EQ(feedback->HumLevelAt({{5, 0, 0}}), 0) << "a beam switched off";
}

}  // namespace

namespace {

// Each row writes a tiny project with one SoundFeedback, validates it, and expects either a clean
// report or a single problem naming the field and the reason. In the row where play is louder than
// the menu, 0.3 and 0.6 are both within 0 to 1, so only the comparison between them can be what is
// reported.
TEST(SoundFeedbackContent, VolumesOutOfRangeAreReported) {
    struct Case {
        const char* what;
        const char* fields;  // of sound.SoundFeedback
        const char* field;   // the problem's, empty when clean
        const char* message;
    };
    const Case cases[] = {
        {"the shipped levels", R"("_menuMusicVolume": 0.8, "_playMusicVolume": 0.35)", "", ""},
        {"a volume past 1", R"("_effectsVolume": 1.5)", "_effectsVolume", "from 0 to 1"},
        {"a negative volume", R"("_laserHumVolume": -0.1)", "_laserHumVolume", "from 0 to 1"},
        {"play louder than the menu", R"("_menuMusicVolume": 0.3, "_playMusicVolume": 0.6)",
         "_playMusicVolume", "not be louder"},
        {"a negative hearing distance", R"("_laserHearingDistance": -1)", "_laserHearingDistance",
         "cannot be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::StaticState::ResetAll();
        testing_support::TempDir dir;
        dir.Write("project.json", testing_support::MinimalProjectJson());
        dir.Write("scenes/Main.json", std::string(R"({"objects": [{"id": "sound", "components": [
            {"type": "sound.SoundFeedback", )") +
                                          c.fields + "}]}]}");
        World world;
        Content files(Content::Options{dir.path(), false});
        const ValidationReport report = ValidateContent(files, world);
        std::string all;
        for (const auto& p : report.problems())
            all += p.ToString() + "\n";
        // An empty field marks a row that must validate without problems.
        if (!*c.field) {
            EXPECT_TRUE(report.empty()) << all;
            continue;
        }
        // Exactly one, so a bad value must not set off further reports. It also guards the
        // indexing below, and as an ASSERT it ends the whole test, leaving later rows unchecked.
        ASSERT_EQ(report.problems().size(), 1u) << all;
        const std::string line = report.problems()[0].ToString();
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
}

}  // namespace
