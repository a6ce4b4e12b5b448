// Recording a play as solution steps: frames of pointer and game state in,
// steps out (the path's drags, holds, presses that count, the waits between),
// and a play of a small level by a scripted pointer, recorded and then
// replayed by SolutionPlayer to the same win.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestContent.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/SolutionPlayer.h"
#include "levels/SolutionRecorder.h"
#include "levels/VerifyLevels.h"
#include "platform/input/Pointer.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/render/Camera.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

namespace {

using Frame = SolutionRecorder::Frame;
using Grip = SolutionRecorder::Grip;
using platform::Vector2;

constexpr double kFrame = 1.0 / 60.0;
const Grip kNothing{};
Grip Ball(int i) {
    return {Grip::Kind::Ball, i};
}
Grip Hand(int i) {
    return {Grip::Kind::Hand, i};
}

// A play, frame by frame at 60 Hz, written the way it happens: the pointer
// goes down, moves, holds and lifts; the game grips a ball or not, balls
// stick, the level ends.
class Play {
public:
    // Pointer up for `seconds`.
    Play& Idle(double seconds) { return Frames(seconds, false, point_, kNothing); }
    // Pointer down at `at`, and the game picks `grip` (kNothing: it picks
    // nothing); it rests there a frame, as a replayed press does.
    Play& Press(Vector2 at, Grip grip) {
        point_ = at;
        grip_ = grip;
        return Frames(2 * kFrame, true, at, grip);
    }
    // Held, moving in a straight line to `to` over `seconds`.
    Play& Move(Vector2 to, double seconds) {
        const Vector2 from = point_;
        const int n = Count(seconds);
        for (int i = 1; i <= n; ++i)
            Add(true, glm::mix(from, to, float(i) / n), grip_);
        point_ = to;
        return *this;
    }
    Play& Hold(double seconds) { return Frames(seconds, true, point_, grip_); }
    // While held, the game picks `grip` from the next frame on.
    Play& Grips(Grip grip) {
        grip_ = grip;
        return *this;
    }
    Play& Release() { return ReleaseAt(point_); }
    // Lifted at `at`: the release frame moves the pointer there.
    Play& ReleaseAt(Vector2 at) {
        point_ = at;
        grip_ = kNothing;
        return Frames(kFrame, false, at, kNothing);
    }
    // From now on the ball is stuck, or the level is won or lost.
    Play& Stick(int ball) {
        stuck_[static_cast<size_t>(ball)] = true;
        return *this;
    }
    // The frame that ends the level: the game lets go of the ball, the
    // pointer stays as it was.
    Play& Win() {
        won_ = true;
        return Frames(kFrame, held_, point_, kNothing);
    }
    Play& Lose() {
        lost_ = true;
        return Frames(kFrame, held_, point_, kNothing);
    }

    const std::vector<Frame>& frames() const { return frames_; }

private:
    static int Count(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }
    Play& Frames(double seconds, bool held, Vector2 at, Grip grip) {
        for (int i = Count(seconds); i > 0; --i)
            Add(held, at, grip);
        return *this;
    }
    void Add(bool held, Vector2 at, Grip grip) {
        frames_.push_back({frames_.size() * kFrame, held, at, grip, stuck_, won_, lost_, {}});
        held_ = held;
    }

    std::vector<Frame> frames_;
    bool held_ = false;
    Vector2 point_{0};
    Grip grip_;
    std::vector<bool> stuck_ = std::vector<bool>(4, false);
    bool won_ = false, lost_ = false;
};

struct Case {
    const char* what;
    std::function<void(Play&)> play;
    const char* steps;  // the recorded steps, as JSON
};

void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    Play play;
    c.play(play);
    SolutionRecorder recorder;
    for (const Frame& f : play.frames())
        recorder.Observe(f);
    const platform::OrderedJson expected = platform::OrderedJson::parse(c.steps);
    EXPECT_EQ(recorder.Document()["steps"].dump(), expected.dump());
}

TEST(SolutionRecorderTest, TheHeldPathBecomesDragsThroughItsTurnsAndWaitsWhereItHolds) {
    const Case cases[] = {
        // One straight move is one drag, whatever its number of frames. The
        // pointer lifts a frame after it arrived: the replay waits that frame
        // too before it lets go, as every step here keeps its frames.
        {"a straight line",
         [](Play& p) {
             p.Press({0, 0}, Ball(2)).Move({1, 0.5f}, 0.4).Release();
         },
         R"([{"press": 2}, {"drag": [1.0, 0.5], "seconds": 0.4}, {"wait": 0.01}, {"release": true}])"},
        // A turn gets its own drag point, at the corner.
        {"an L",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({1, 0}, 0.4).Move({1, 1}, 0.3).Release();
         },
         R"([{"press": 0}, {"drag": [1.0, 0.0], "seconds": 0.4},
             {"drag": [1.0, 1.0], "seconds": 0.3}, {"wait": 0.01}, {"release": true}])"},
        // A gentle wobble within the tolerance stays one drag.
        {"a wobble",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({0.5f, 0.02f}, 0.2).Move({1, 0}, 0.2).Release();
         },
         R"([{"press": 0}, {"drag": [1.0, 0.0], "seconds": 0.4}, {"wait": 0.01}, {"release": true}])"},
        // The pointer held still is a wait with the ball still held.
        {"a hold, then the release",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Move({1, 0}, 0.4).Hold(0.5).Release();
         },
         R"([{"press": 1}, {"drag": [1.0, 0.0], "seconds": 0.4}, {"wait": 0.51}, {"release": true}])"},
        {"a hold between two moves along one line",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Move({1, 0}, 0.3).Hold(0.3).Move({2, 0}, 0.3).Release();
         },
         R"([{"press": 1}, {"drag": [1.0, 0.0], "seconds": 0.3}, {"wait": 0.3},
             {"drag": [2.0, 0.0], "seconds": 0.3}, {"wait": 0.01}, {"release": true}])"},
        // A stop too short to be a hold, at either end of the move or in its
        // middle, is a wait, so the drags keep the move's pace.
        {"a short stop before the release",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Move({1, 0}, 0.4).Hold(0.1).Release();
         },
         R"([{"press": 1}, {"drag": [1.0, 0.0], "seconds": 0.4}, {"wait": 0.11}, {"release": true}])"},
        {"a short pause after the press",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Hold(0.1).Move({1, 0}, 0.4).Release();
         },
         R"([{"press": 1}, {"wait": 0.1}, {"drag": [1.0, 0.0], "seconds": 0.4}, {"wait": 0.01},
             {"release": true}])"},
        {"a stutter",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Move({1, 0}, 0.2).Hold(0.05).Move({2, 0}, 0.2).Release();
         },
         R"([{"press": 1}, {"drag": [1.0, 0.0], "seconds": 0.2}, {"wait": 0.05},
             {"drag": [2.0, 0.0], "seconds": 0.2}, {"wait": 0.01}, {"release": true}])"},
        {"a press held still, then a move",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Hold(0.3).Move({0, 1}, 0.3).Release();
         },
         R"([{"press": 1}, {"wait": 0.3}, {"drag": [0.0, 1.0], "seconds": 0.3}, {"wait": 0.01},
             {"release": true}])"},
        // A straight move at one pace is one drag, however long it lasts; a
        // change of pace along the same line is a new drag.
        {"a long straight line",
         [](Play& p) {
             p.Press({0, 0}, Ball(3)).Move({3, 0}, 1.2).Release();
         },
         R"([{"press": 3}, {"drag": [3.0, 0.0], "seconds": 1.2}, {"wait": 0.01}, {"release": true}])"},
        {"a change of pace",
         [](Play& p) {
             p.Press({0, 0}, Ball(3)).Move({1, 0}, 0.6).Move({3, 0}, 0.3).Release();
         },
         R"([{"press": 3}, {"drag": [1.0, 0.0], "seconds": 0.6}, {"drag": [3.0, 0.0], "seconds": 0.3},
             {"wait": 0.01}, {"release": true}])"},
        // Lifted while still moving: the release frame's point ends the drag.
        {"lifted on the move",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({1, 0}, 0.4).ReleaseAt({1.0417f, 0});
         },
         R"([{"press": 0}, {"drag": [1.042, 0.0], "seconds": 0.41}, {"release": true}])"},
        // Points are written to 0.001, times to 0.01 s below the frames they
        // took (20 frames: 0.33 s), which the replay ends on.
        {"rounding",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({1.23456f, -0.98765f}, 0.33).Release();
         },
         R"([{"press": 0}, {"drag": [1.235, -0.988], "seconds": 0.33}, {"wait": 0.01},
             {"release": true}])"},
        // A click on a ball picks it and lets it go: nothing to drag.
        {"a click",
         [](Play& p) {
             p.Press({0, 0}, Ball(2)).Release();
         },
         R"([{"press": 2}, {"wait": 0.01}, {"release": true}])"},
        // The ball of a manipulator hand is pressed by the hand's number.
        {"a hand's ball",
         [](Play& p) {
             p.Press({0, 0}, Hand(1)).Move({0, -1}, 0.3).Release();
         },
         R"([{"pressHand": 1}, {"drag": [0.0, -1.0], "seconds": 0.3}, {"wait": 0.01},
             {"release": true}])"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(SolutionRecorderTest, PressesThatPickNothingAreLeftOutButTheirTimeCounts) {
    const Case cases[] = {
        {"a press on nothing",
         [](Play& p) {
             p.Idle(0.25).Press({3, 3}, kNothing).Move({2, 2}, 0.5).Release().Idle(0.2);
             p.Press({0, 0}, Ball(0)).Move({1, 0}, 0.3).Release();
         },
         R"([{"wait": 1.0}, {"press": 0}, {"drag": [1.0, 0.0], "seconds": 0.3}, {"wait": 0.01},
             {"release": true}])"},
        // A press that slides onto a ball counts from when it picks it.
        {"a press that slides onto a ball",
         [](Play& p) {
             p.Press({3, 3}, kNothing).Move({1, 1}, 0.4).Grips(Ball(2)).Move({1, 2}, 0.3).Release();
         },
         R"([{"wait": 0.43}, {"press": 2}, {"drag": [1.0, 2.0], "seconds": 0.26}, {"wait": 0.01},
             {"release": true}])"},
        // The last stuck ball that the game will not let go of is no press either.
        {"only presses on nothing",
         [](Play& p) {
             p.Idle(0.5).Press({0, 0}, kNothing).Hold(1).Release();
         },
         "[]"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(SolutionRecorderTest, AfterAReleaseItWaitsForTheBallToStickOrForTheNextPress) {
    const Case cases[] = {
        // It sticks, and the next press comes at once.
        {"stuck",
         [](Play& p) {
             p.Press({0, 0}, Ball(3)).Move({1, 0}, 0.3).Release().Idle(0.5).Stick(3);
             p.Press({0, 1}, Ball(0)).Release();
         },
         R"([{"press": 3}, {"drag": [1.0, 0.0], "seconds": 0.3}, {"wait": 0.01},
             {"release": true}, {"wait": "stuck", "ball": 3}, {"press": 0}, {"release": true}])"},
        // The time the player let pass after it stuck counts too.
        {"stuck, then a pause",
         [](Play& p) {
             p.Press({0, 0}, Ball(3)).Release().Idle(0.5).Stick(3).Idle(1);
             p.Press({0, 1}, Ball(0)).Release();
         },
         R"([{"press": 3}, {"wait": 0.01}, {"release": true}, {"wait": "stuck", "ball": 3},
             {"wait": 0.98}, {"press": 0}, {"wait": 0.01}, {"release": true}])"},
        // A slow stick allows the time it took and a margin.
        {"stuck late",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Release().Idle(4.2).Stick(1);
             p.Press({0, 1}, Ball(0)).Release();
         },
         R"([{"press": 1}, {"wait": 0.01}, {"release": true},
             {"wait": "stuck", "ball": 1, "timeout": 6.5}, {"press": 0}, {"release": true}])"},
        // Another ball sticking is not the released one sticking. 36 frames
        // from press to press: the press's, the one the replay rests at the
        // ball, the release's wait of one and a wait of 34 frames (0.56 s).
        {"not stuck before the next press",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Release().Stick(2).Idle(0.55);
             p.Press({0, 1}, Ball(1)).Release();
         },
         R"([{"press": 1}, {"wait": 0.01}, {"release": true}, {"wait": 0.56}, {"press": 1},
             {"wait": 0.01}, {"release": true}])"},
        // A hand's ball is none of the player's: its release is followed by seconds.
        {"a hand's ball is not waited for",
         [](Play& p) {
             p.Press({0, 0}, Hand(0)).Release().Stick(0).Idle(0.45);
             p.Press({0, 1}, Ball(0)).Release();
         },
         R"([{"pressHand": 0}, {"wait": 0.01}, {"release": true}, {"wait": 0.46}, {"press": 0},
             {"wait": 0.01}, {"release": true}])"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(SolutionRecorderTest, ThePlayEndsWithTheWinOrTheLoss) {
    const Case cases[] = {
        {"won after the last ball stuck",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Release().Idle(0.2).Stick(0).Idle(1.5).Win();
         },
         R"([{"press": 0}, {"wait": 0.01}, {"release": true}, {"wait": "stuck", "ball": 0},
             {"wait": "won", "timeout": 5.0}])"},
        // The win takes the ball out of the player's hand: the drag ends
        // there, and the pointer stays down through the wait, as it was.
        {"won while dragging",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({1, 0}, 0.3);
             p.Win();
         },
         R"([{"press": 0}, {"drag": [1.0, 0.0], "seconds": 0.3}, {"wait": 0.01},
             {"wait": "won", "timeout": 5.0}])"},
        // A stop at the target that the win cuts short, before it is a hold:
        // the drag keeps its pace, the stop is a wait.
        {"won during a short stop",
         [](Play& p) {
             p.Press({0, 0}, Ball(1)).Move({0, 1}, 0.4).Hold(0.1);
             p.Win();
         },
         R"([{"press": 1}, {"drag": [0.0, 1.0], "seconds": 0.4}, {"wait": 0.11},
             {"wait": "won", "timeout": 5.0}])"},
        // Lifted first: that is a release, then the win.
        {"won after the lift",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Move({1, 0}, 0.3).Release();
             p.Win();
         },
         R"([{"press": 0}, {"drag": [1.0, 0.0], "seconds": 0.3}, {"wait": 0.01},
             {"release": true}, {"wait": "won", "timeout": 5.0}])"},
        {"won late",
         [](Play& p) {
             p.Press({0, 0}, Ball(0)).Release().Idle(6.1).Win();
         },
         R"([{"press": 0}, {"wait": 0.01}, {"release": true}, {"wait": "won", "timeout": 8.5}])"},
        {"lost",
         [](Play& p) {
             p.Press({0, 0}, Ball(2)).Move({0, -2}, 0.5).Release().Idle(1).Lose();
         },
         R"([{"press": 2}, {"drag": [0.0, -2.0], "seconds": 0.5}, {"wait": 0.01},
             {"release": true}, {"wait": "lost", "timeout": 5.0}])"},
        // Whatever comes after the end is not part of the play.
        {"frames after the end",
         [](Play& p) {
             p.Win().Press({0, 0}, Ball(1)).Release();
         },
         R"([{"wait": "won", "timeout": 5.0}])"},
    };
    for (const Case& c : cases)
        Check(c);
}

// "ShortClimb": CoinRun's floor and wall with the finish low on the wall, a
// climb of three moves.
constexpr const char* kShortClimbLevel = R"({"objects": [
  {"id": "level", "name": "ShortClimb", "components": [
    {"type": "core.level.GameLevel", "_levelContainer": {"levelInfo": {"asset": "assets/levels/ShortClimb.json"}},
     "_levelSize": 5,
     "_startTransforms": [{"ref": "start0", "component": "Transform"}, {"ref": "start1", "component": "Transform"},
                          {"ref": "start2", "component": "Transform"}, {"ref": "start3", "component": "Transform"}]}]},
  {"id": "floor", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [0, -4.25, 0],
   "scale": [6, 1.5, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": "wall", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [-2.75, 0, 0],
   "scale": [1, 10, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": "start0", "parent": "level", "tag": "Start", "position": [-1.9, -3.35, 0]},
  {"id": "start1", "parent": "level", "tag": "Start", "position": [-1.4, -3.35, 0]},
  {"id": "start2", "parent": "level", "tag": "Start", "position": [-0.9, -3.35, 0]},
  {"id": "start3", "parent": "level", "tag": "Start", "position": [-0.4, -3.35, 0]},
  {"id": "finish", "parent": "level", "layer": "Triggers", "tag": "Finish", "position": [-2.0, -1.65, 0],
   "components": [{"type": "BoxCollider", "size": [0.8, 0.5, 2], "isTrigger": true}, {"type": "FinishTrigger"}]}
]})";

constexpr const char* kShortClimbInfo = R"({"type": "LevelInfoSO", "_idLevel": 1,
  "_levelPrefab": {"template": "templates/levels/ShortClimb.json"}})";

// One move of a scripted player: press ball `ball` where it is, drag it
// through `path` (world points on z = 0, `seconds` per leg), hold it there,
// let go, then wait until it sticks (or for `settle` seconds when set).
struct Move {
    int ball;
    std::vector<Vector2> path;
    float seconds;
    float hold;
    float settle = 0;
};

// Plays levels of a copied content folder the way verify-levels does (fresh
// save, the menu's start button), by a scripted pointer, while recording.
class RecordedPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, contentDir,
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        player.reset();  // lets go of the runtime's pointer hook first
        runtime.reset();
        platform::StaticState::ResetAll();
    }
    // The catalogue: this one level alone.
    void UseLevel(const std::string& name, const char* info, const char* level) {
        nlohmann::json loader =
            nlohmann::json::parse(dir.Read("content/assets/LoaderManager.json"));
        loader["_levels"] = {{{"asset", "assets/levels/" + name + ".json"}}};
        dir.Write("content/assets/LoaderManager.json", loader.dump());
        dir.Write("content/assets/levels/" + name + ".json", info);
        dir.Write("content/templates/levels/" + name + ".json", level);
    }

    // The level's player placed and play started from the menu.
    void StartPlay() {
        platform::StaticState::ResetAll();
        runtime = std::make_unique<platform::Runtime>(
            platform::Runtime::Options{contentDir, dir.path() / "data", 1, 1.0f / 60.0f, false});
        platform::Runtime& rt = *runtime;
        auto* settings = rt.content().LoadAsset<GameSettings>("assets/GameSettings.json");
        ASSERT_NE(settings, nullptr);
        settings->isTestingMode = true;
        settings->indexTestLevel = 0;
        ASSERT_TRUE(rt.Start());
        ASSERT_TRUE(rt.RunUntil(levels::PlayerPlaced, 600));
        rt.RunFrames(90);
        ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
        ASSERT_TRUE(GameManager::isPlaying());
        // The scripted pointer of the move under way, or none between moves.
        rt.hooks().pollInput = [this] {
            if (script)
                script->Poll();
            else
                platform::Pointer::Feed(false, platform::Pointer::position());
        };
        recorder.Attach(rt);
    }

    static Vector2 Screen(Vector2 world) {
        const platform::Vector3 s =
            platform::Camera::main()->WorldToScreenPoint(platform::Vector3(world, 0));
        return {s.x, s.y};
    }

    // Each move in turn, the next one once the ball is stuck (or the level over).
    void Play(const std::vector<Move>& moves) {
        platform::Runtime& rt = *runtime;
        for (const Move& m : moves) {
            if (GameManager::isFinished()) break;
            const BallMover* ball =
                PlayerData::gameCore->balls()[static_cast<size_t>(m.ball)].get();
            ASSERT_NE(ball, nullptr);
            const platform::Vector3 at = ball->transform().position();
            script = std::make_unique<platform::ScriptedPointer>();
            Vector2 from(at.x, at.y);
            double frame = 0;
            script->Press(frame, Screen(from));
            const int frames = static_cast<int>(m.seconds * 60);
            for (const Vector2& to : m.path) {
                for (int i = 1; i <= frames; ++i)
                    script->Move(++frame, Screen(glm::mix(from, to, float(i) / frames)));
                from = to;
            }
            frame += m.hold * 60;
            script->Release(frame, Screen(from));
            ASSERT_TRUE(rt.RunUntil([&] { return script->finished(); }, 600));
            script.reset();
            if (m.settle > 0) {
                rt.RunFrames(static_cast<int>(m.settle * 60));
                continue;
            }
            ASSERT_TRUE(rt.RunUntil(
                [&] {
                    return GameManager::isFinished() || ball->currentState() == BallState::Sticked;
                },
                600))
                << "ball " << m.ball << " did not stick";
        }
        ASSERT_TRUE(rt.RunUntil([&] { return recorder.finished(); }, 600));
        recorder.Detach();
    }

    // The recorded steps by kind: "press 3", "drag", "wait", "release", "stuck 3", "won".
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        const platform::OrderedJson document = recorder.Document();
        for (const auto& step : document["steps"]) {
            if (step.contains("press"))
                kinds.push_back("press " + step["press"].dump());
            else if (step.contains("drag"))
                kinds.push_back("drag");
            else if (step.contains("release"))
                kinds.push_back("release");
            else if (step["wait"] == "stuck")
                kinds.push_back("stuck " + step["ball"].dump());
            else
                kinds.push_back(step["wait"].is_string() ? step["wait"].get<std::string>()
                                                         : "wait");
        }
        return kinds;
    }

    // ShortClimb started, played by these steps (not recorded).
    SolutionPlayer& PlayInShortClimb(const char* steps) {
        UseLevel("ShortClimb", kShortClimbInfo, kShortClimbLevel);
        StartPlay();
        recorder.Detach();
        std::vector<std::string> problems;
        player = std::make_unique<SolutionPlayer>(
            SolutionPlayer::Parse(platform::Json::parse(steps), problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        player->Attach(*runtime);
        return *player;
    }

    testing_support::TempDir dir;
    const std::filesystem::path contentDir = dir.path() / "content";
    platform::Log::Capture log;
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<platform::ScriptedPointer> script;
    SolutionRecorder recorder;
    std::unique_ptr<SolutionPlayer> player;
};

TEST_F(RecordedPlayTest, AScriptedWinIsRecordedAndItsStepsReplayToTheSameWin) {
    UseLevel("ShortClimb", kShortClimbInfo, kShortClimbLevel);
    StartPlay();
    Play({
        // Up against the wall, the first by way of a corner.
        {3, {{-1.0f, -2.2f}, {-2.15f, -2.0f}}, 0.3f, 0.3f},
        {0, {{-2.15f, -1.6f}}, 0.4f, 0.3f},
        {1, {{-2.15f, -1.2f}}, 0.4f, 0.3f},
    });
    ASSERT_TRUE(GameManager::isWin) << "the scripted play did not win the level";
    // The win comes during the last hold, with the ball still held.
    const std::vector<std::string> expected = {"press 3", "drag", "drag", "wait",    "release",
                                               "stuck 3",                                        //
                                               "press 0", "drag", "wait", "release", "stuck 0",  //
                                               "press 1", "drag", "wait",                        //
                                               "won"};
    EXPECT_EQ(Kinds(), expected) << recorder.Document().dump();
    // The drags go where the pointer went: the corner, then each target.
    const Vector2 targets[] = {{-1.0f, -2.2f}, {-2.15f, -2.0f}, {-2.15f, -1.6f}, {-2.15f, -1.2f}};
    size_t n = 0;
    const platform::OrderedJson document = recorder.Document();
    for (const auto& step : document["steps"]) {
        if (!step.contains("drag") || n >= std::size(targets)) continue;
        EXPECT_NEAR(step["drag"][0].get<double>(), targets[n].x, 0.015) << step.dump();
        EXPECT_NEAR(step["drag"][1].get<double>(), targets[n].y, 0.015) << step.dump();
        ++n;
    }

    std::string error;
    ASSERT_TRUE(recorder.Save(contentDir / "solutions/ShortClimb.json", error)) << error;
    runtime.reset();
    const levels::LevelVerdict v = levels::VerifyLevel(contentDir, 0);
    EXPECT_TRUE(v.won) << v.why << "\n" << dir.Read("content/solutions/ShortClimb.json");
}

// The recorder writes a hold as a wait between drag and release: the replay
// must keep the pointer down, where it was, through it.
TEST_F(RecordedPlayTest, SolutionPlayerKeepsThePointerPressedInPlaceThroughAWait) {
    SolutionPlayer& player = PlayInShortClimb(
        R"({"steps": [{"press": 3}, {"drag": [-1.5, -2.5], "seconds": 0.3}, {"wait": 0.5},
                      {"release": true}]})");
    ASSERT_TRUE(runtime->RunUntil([&] { return player.stepIndex() == 2; }, 600));
    const Vector2 held = platform::Pointer::position();
    int frames = 0;
    while (player.stepIndex() == 2 && frames < 120) {
        runtime->Frame();
        if (player.stepIndex() != 2) break;
        ++frames;
        ASSERT_TRUE(platform::Pointer::GetButton()) << "frame " << frames << " of the wait";
        ASSERT_EQ(platform::Pointer::position(), held) << "frame " << frames << " of the wait";
        ASSERT_TRUE(PlayerData::gameCore->ballDragging()) << "frame " << frames << " of the wait";
    }
    EXPECT_GE(frames, 28);
    // The wait over, the release comes in the same frame.
    EXPECT_FALSE(platform::Pointer::GetButton());
}

// A release and the next press can come due in one frame (the wait between
// them already over): the lift is fed first, for a frame, or the game would
// never let go of the first ball and would drag it on as the second.
TEST_F(RecordedPlayTest, SolutionPlayerShowsALiftBeforeAPressThatFollowsAtOnce) {
    SolutionPlayer& player = PlayInShortClimb(
        R"({"steps": [{"press": 3}, {"drag": [-1.0, -2.6], "seconds": 0.3}, {"release": true},
                      {"press": 0}, {"drag": [-1.2, -2.6], "seconds": 0.3}]})");
    const auto& balls = PlayerData::gameCore->balls();
    std::string held;  // one letter a frame: the ball the game drags, '-' when it drags none
    for (int frame = 0; frame < 120 && !player.finished(); ++frame) {
        runtime->Frame();
        const BallMover* picked =
            PlayerData::gameCore->ballDragging() ? PlayerData::gameCore->pickedBall() : nullptr;
        char c = '-';
        for (size_t i = 0; i < balls.size(); ++i)
            if (picked && balls[i].get() == picked) c = static_cast<char>('0' + i);
        if (held.empty() || held.back() != c) held += c;
    }
    EXPECT_EQ(held, "3-0") << "the balls dragged in turn";
}

TEST_F(RecordedPlayTest, APlayThatLosesIsRecordedToTheLoss) {
    UseLevel("HazardPit", testing_support::kHazardPitInfo, testing_support::kHazardPitLevel);
    StartPlay();
    // Every ball in turn down into the pit: the body follows onto the hazard.
    std::vector<Move> moves;
    for (int ball : {3, 2, 1, 0})
        moves.push_back({ball, {{1.2f, -4.3f}}, 0.5f, 0.3f, 0.5f});
    Play(moves);
    ASSERT_TRUE(GameManager::isLost) << "the scripted play did not lose the level";
    const std::vector<std::string> kinds = Kinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), "press 3");
    EXPECT_EQ(kinds.back(), "lost") << recorder.Document().dump();

    // A solution that expects the loss, as verify-levels reads it.
    std::vector<std::string> problems;
    const auto steps =
        SolutionPlayer::Parse(platform::Json::parse(recorder.Document().dump()), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(SolutionPlayer::ExpectsLoss(steps));
}

TEST(SolutionRecorderSaveTest, SavesFormattedContentAndSaysWhyWhenItCannot) {
    testing_support::TempDir dir;
    SolutionRecorder recorder;
    recorder.Observe({0, true, {0, 0}, Ball(1), {}, false, false, {}});
    recorder.Observe({0.5, true, {-2.5f, 1.25f}, Ball(1), {}, false, false, {}});
    recorder.Observe({0.55, false, {-2.5f, 1.25f}, kNothing, {}, false, false, {}});
    recorder.Observe({2, false, {-2.5f, 1.25f}, kNothing, {}, true, false, {}});
    std::string error;
    ASSERT_TRUE(recorder.Save(dir.path() / "solutions/Fixture.json", error)) << error;
    EXPECT_EQ(dir.Read("solutions/Fixture.json"), R"({
  "steps": [
    {
      "press": 1
    },
    {
      "drag": [-2.5, 1.25],
      "seconds": 0.48
    },
    {
      "wait": 0.05
    },
    {
      "release": true
    },
    {
      "wait": "won",
      "timeout": 5.0
    }
  ]
}
)");
    // What SolutionPlayer reads back.
    std::vector<std::string> problems;
    const auto steps =
        SolutionPlayer::Parse(platform::Json::parse(dir.Read("solutions/Fixture.json")), problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(steps.size(), 5u);

    // A folder where the file should go: it stays, the error names the path
    // and the log says what failed.
    dir.Write("blocked/Fixture.json/keep", "");
    platform::Log::Capture log;
    EXPECT_FALSE(recorder.Save(dir.path() / "blocked/Fixture.json", error));
    EXPECT_NE(error.find("blocked/Fixture.json"), std::string::npos) << error;
    EXPECT_TRUE(dir.Exists("blocked/Fixture.json/keep"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("blocked/Fixture.json"), std::string::npos) << log.Errors()[0];
}

}  // namespace
