// The level's state machine (start, win, loss, skip), its analytics reports,
// the game events, the time scale, the finish trigger and the reset that a
// scene load brings.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"
#include "game/FinishTrigger.h"
#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "input/ControllerInputs.h"
#include "levels/LevelsData.h"
#include "levels/TestContent.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Validation.h"
#include "support/TestSupport.h"

namespace {

using apps::ProgressionStatus;
using input::ControllerInputs;
using platform::Time;
using testing_support::kProgressSaveFile;

// Can be compared and printed, so whole lists of reports can be checked at once and a mismatch
// shows which report differs.
struct Progress {
    ProgressionStatus status;
    std::string progression;
    int levelID;
    int score;
    friend bool operator==(const Progress&, const Progress&) = default;
    // GoogleTest picks this up to print values. Started(3, 1) reads as "Start(Level_3, 1, 1)".
    friend std::ostream& operator<<(std::ostream& os, const Progress& p) {
        return os << apps::ToString(p.status) << "(" << p.progression << ", " << p.levelID << ", "
                  << p.score << ")";
    }
};

// The player level goes into the name and the catalogue index into the number: Started(3, 1)
// expects "Level_3" with level 1 and a score of 1. Mixing the two up in a report would therefore
// show.
Progress Started(int playerLevel, int idLevel) {
    return {ProgressionStatus::Start, "Level_" + std::to_string(playerLevel), idLevel, 1};
}
Progress Completed(int playerLevel, int idLevel) {
    return {ProgressionStatus::Complete, "Level_" + std::to_string(playerLevel), idLevel, 1};
}
Progress Failed(int playerLevel, int idLevel) {
    return {ProgressionStatus::Fail, "Level_" + std::to_string(playerLevel), idLevel, 1};
}

// Keeps the progress reports; anything else the game sends lands in `other`.
class RecordingSink : public apps::IEvent {
  public:
    std::vector<Progress> progress;
    // Kept apart so that a test can ask for it to be empty, which proves that a start sends
    // progress reports and nothing else.
    std::vector<std::string> other;

    void CustomEvent(const std::string& name, float) override { other.push_back("Custom " + name); }
    void SessionEvent(const std::string& name, apps::SessionStatue) override {
        other.push_back("Session " + name);
    }
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override {
        progress.push_back({status, progression, levelID, score});
    }
    void ErrorEvent(apps::ErrorSeverity, const std::string& message) override {
        other.push_back("Error " + message);
    }
    void IAPEvent(const std::string& id, float) override { other.push_back("IAP " + id); }
    // Both ad overloads leave the same text, so an ad sent through either one is noticed.
    void AdEvent(apps::AdType, const std::string& placement) override {
        other.push_back("Ad " + placement);
    }
    void AdEvent(apps::AdType, const std::string& placement, const std::string&) override {
        other.push_back("Ad " + placement);
    }
};

// The handlers are added as an object and a method together, and the same pair is needed to remove
// them again.
struct EventCounts {
    int starts = 0;
    int wins = 0;
    int loses = 0;
    void OnStart() { ++starts; }
    void OnWin() { ++wins; }
    void OnLose() { ++loses; }
};

// A catalogue of 5 played in order, with progress at the second entry and
// player level 3, so every number in a report tells where it came from.
constexpr int kIdLevel = 1;
constexpr int kPlayerLevel = 3;

class GameManagerTest : public testing_support::RuntimeTest {
  protected:
    // The content is written in the constructor because it must be in place before SetUp starts
    // the runtime on the Main scene. The Empty scene has no game manager, for the test that leaves
    // a level to a scene without one.
    GameManagerTest() {
        content.Write("assets/GameSettings.json",
                      testing_support::GameSettingsJson({.totalLevels = 5, .startRandomLevel = 1}));
        content.Write(
            "assets/LevelsData.json",
            testing_support::LevelsDataJson({.idLevel = kIdLevel, .playerLevel = kPlayerLevel}));
        content.Write("scenes/Main.json", testing_support::MainSceneJson());
        content.Write("scenes/Empty.json", R"({"objects": [{"id": "nothing"}]})");
    }

    void SetUp() override {
        // The scene is loaded before the sink and the counters are attached, so every test starts
        // with empty reports and counts at 0.
        StartRuntime("Main");
        apps::EventsLogger::AddEvent(&sink);
        GameDelegate::onStart.Add(&counts, &EventCounts::OnStart);
        GameDelegate::onWin.Add(&counts, &EventCounts::OnWin);
        GameDelegate::onLose.Add(&counts, &EventCounts::OnLose);
        ASSERT_NE(gm(), nullptr);
    }

    // The delegates are static and outlive the fixture, while counts and sink are its members.
    // Each is taken off here, or a later test's event would call into a destroyed object. The
    // runtime stops last, so nothing it sends while closing is recorded.
    void TearDown() override {
        GameDelegate::onStart.Remove(&counts, &EventCounts::OnStart);
        GameDelegate::onWin.Remove(&counts, &EventCounts::OnWin);
        GameDelegate::onLose.Remove(&counts, &EventCounts::OnLose);
        apps::EventsLogger::ClearEvents();
        StopRuntime();
    }

    // Asked for anew at each use, because a scene load replaces the game manager and a pointer
    // kept across it would dangle.
    static GameManager* gm() { return PlayerData::gameManager.get(); }
    // Goes through the current game manager, so it can be called only while a scene that has one
    // is loaded.
    static data::LevelsData* progress() { return gm()->levelsData(); }

    // A finish trigger and a collider tagged `tag` standing in for a ball.
    platform::Collider* SpawnBody(const std::string& tag) {
        // Nothing but the tag and a collider is set up, since the finish is handed the collider
        // directly.
        platform::SceneObject* body = runtime().world().Spawn("Ball");
        body->tag = tag;
        return body->AddComponent<platform::BoxCollider>();
    }
    // The tests call OnTriggerEnter themselves, so the trigger needs no physics step and the two
    // bodies need not overlap.
    FinishTrigger* SpawnFinish() {
        platform::SceneObject* finish = runtime().world().Spawn("Finish");
        finish->tag = "Finish";
        auto* collider = finish->AddComponent<platform::BoxCollider>();
        collider->isTrigger = true;
        return finish->AddComponent<FinishTrigger>();
    }

    RecordingSink sink;
    EventCounts counts;
};

TEST_F(GameManagerTest, WakesReadyWithTimeRunningAndTheScreenKeptOn) {
    EXPECT_FALSE(GameManager::isStarted);
    EXPECT_FALSE(GameManager::isWin);
    EXPECT_FALSE(GameManager::isLost);
    EXPECT_FALSE(GameManager::isPlaying());
    EXPECT_FALSE(GameManager::isFinished());
    // Input stays off until StartGame, even though the level is loaded and time runs.
    EXPECT_FALSE(ControllerInputs::enableInputs);
    EXPECT_EQ(platform::Screen::sleepTimeout, platform::SleepTimeout::NeverSleep);

    // Whatever the last level left behind, the next game manager's wake puts it back.
    GameManager::SetTimeScale(0.25f);
    // Both scales and the screen setting are moved away from their usual values, so finding them
    // right after the load proves that waking sets them.
    GameManager::defaultScale = 0.5f;
    platform::Screen::sleepTimeout = platform::SleepTimeout::SystemSetting;
    // A Ref reads as null once its object is destroyed, so it can tell that the old manager went
    // even if the new one were to get the same address.
    const platform::Ref<GameManager> old(gm());
    // Loads on the spot, without a frame in between, so the checks see the state right after
    // waking.
    ASSERT_TRUE(runtime().scenes().LoadNow("Main"));
    EXPECT_FALSE(old);
    EXPECT_NE(gm(), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_FLOAT_EQ(GameManager::defaultScale, 1);
    EXPECT_EQ(platform::Screen::sleepTimeout, platform::SleepTimeout::NeverSleep);
}

TEST_F(GameManagerTest, StartGameTwiceRepeatsEveryStep) {
    gm()->StartGame();
    EXPECT_TRUE(GameManager::isStarted);
    EXPECT_TRUE(GameManager::isPlaying());
    EXPECT_TRUE(ControllerInputs::enableInputs);
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(sink.progress, std::vector<Progress>{Started(kPlayerLevel, kIdLevel)});

    // Switched off between the two starts; otherwise the second check would only see what the
    // first start left on.
    ControllerInputs::enableInputs = false;
    gm()->StartGame();
    EXPECT_TRUE(ControllerInputs::enableInputs);
    // A second start is not ignored: the event and the report go out again, so a caller that wants
    // them once must call once.
    EXPECT_EQ(counts.starts, 2);
    EXPECT_EQ(sink.progress, (std::vector<Progress>{Started(kPlayerLevel, kIdLevel),
                                                    Started(kPlayerLevel, kIdLevel)}));
    EXPECT_FALSE(GameManager::isFinished());
    EXPECT_EQ(counts.wins + counts.loses, 0);
    EXPECT_TRUE(sink.other.empty());
}

// A sequence of endings after StartGame, and where it leaves the level.
enum class Ending { Win, Lost, Skip };

// One row: the endings to apply in order, then the flags, reports, event counts and progress they
// must leave. The starting point is player level 3 and index 1.
struct EndingCase {
    const char* name;
    std::vector<Ending> endings;
    bool isWin;
    bool isLost;
    // Reports after the started one.
    std::vector<Progress> reports;
    // A skip counts here as well, since it raises the win event.
    int wins;
    int loses;
    // These two are the stored progress afterwards, not the level played; the reports keep the old
    // numbers.
    int playerLevel;
    int idLevel;
};

class GameManagerEndingTest : public GameManagerTest,
                              public ::testing::WithParamInterface<EndingCase> {};

// Only the first ending counts, apart from a skip after a loss. Reports must name the level just
// played, so they have to be sent before the progress moves on.
TEST_P(GameManagerEndingTest, EndsOnceAndRecordsTheLevelJustPlayed) {
    const EndingCase& c = GetParam();
    gm()->StartGame();
    ASSERT_TRUE(ControllerInputs::enableInputs);
    for (Ending e : c.endings) {
        switch (e) {
            case Ending::Win:
                gm()->MakeWin();
                break;
            case Ending::Lost:
                gm()->MakeLost();
                break;
            case Ending::Skip:
                gm()->SkipLevel();
                break;
        }
    }
    EXPECT_EQ(GameManager::isWin, c.isWin);
    EXPECT_EQ(GameManager::isLost, c.isLost);
    EXPECT_TRUE(GameManager::isFinished());
    EXPECT_FALSE(GameManager::isPlaying());
    // Ending a level does not clear the started flag. A level is over because it is won or lost,
    // and playing is false for that reason alone.
    EXPECT_TRUE(GameManager::isStarted);
    EXPECT_FALSE(ControllerInputs::enableInputs);

    // The report of the start is common to all rows, so the table lists only what follows it.
    std::vector<Progress> expected{Started(kPlayerLevel, kIdLevel)};
    expected.insert(expected.end(), c.reports.begin(), c.reports.end());
    EXPECT_EQ(sink.progress, expected);
    EXPECT_EQ(counts.wins, c.wins);
    EXPECT_EQ(counts.loses, c.loses);
    EXPECT_EQ(progress()->playerLevel(), c.playerLevel);
    EXPECT_EQ(progress()->idLevel(), c.idLevel);
    // Progress is saved with every win or skip and never otherwise.
    EXPECT_EQ(data.Exists(kProgressSaveFile), c.wins > 0);
}

using E = Ending;
// The four numbers closing each row are wins, losses, player level and index. A win takes 3 and 1
// to 4 and 2 and a loss leaves them alone. A skip after a loss does what a win does but keeps the
// lost flag, so both flags are true. The lambda uses the row's name as the test's name.
INSTANTIATE_TEST_SUITE_P(
    GameManager, GameManagerEndingTest,
    ::testing::Values(
        EndingCase{"Win", {E::Win}, true, false, {Completed(3, 1)}, 1, 0, 4, 2},
        EndingCase{"WinTwice", {E::Win, E::Win}, true, false, {Completed(3, 1)}, 1, 0, 4, 2},
        EndingCase{"LostAfterWin", {E::Win, E::Lost}, true, false, {Completed(3, 1)}, 1, 0, 4, 2},
        EndingCase{"Lost", {E::Lost}, false, true, {Failed(3, 1)}, 0, 1, 3, 1},
        EndingCase{"LostTwice", {E::Lost, E::Lost}, false, true, {Failed(3, 1)}, 0, 1, 3, 1},
        EndingCase{"WinAfterLost", {E::Lost, E::Win}, false, true, {Failed(3, 1)}, 0, 1, 3, 1},
        EndingCase{"SkipAfterLost",
                   {E::Lost, E::Skip},
                   true,
                   true,
                   {Failed(3, 1), Completed(3, 1)},
                   1,
                   1,
                   4,
                   2},
        EndingCase{"LostAfterSkip",
                   {E::Lost, E::Skip, E::Lost},
                   true,
                   true,
                   {Failed(3, 1), Completed(3, 1)},
                   1,
                   1,
                   4,
                   2},
        EndingCase{"WinAfterSkip",
                   {E::Lost, E::Skip, E::Win},
                   true,
                   true,
                   {Failed(3, 1), Completed(3, 1)},
                   1,
                   1,
                   4,
                   2},
        // Only a lost level not yet skipped is skipped: a repeated reward
        // must not advance progress again.
        EndingCase{"SkipTwice",
                   {E::Lost, E::Skip, E::Skip},
                   true,
                   true,
                   {Failed(3, 1), Completed(3, 1)},
                   1,
                   1,
                   4,
                   2},
        EndingCase{"SkipAfterWin", {E::Win, E::Skip}, true, false, {Completed(3, 1)}, 1, 0, 4, 2}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, SkipAfterALossAdvancesAndSavesLikeAWin) {
    gm()->StartGame();
    gm()->MakeLost();
    ASSERT_FALSE(ControllerInputs::enableInputs);
    // Shows that the loss alone wrote nothing, so the file found further down comes from the skip.
    ASSERT_FALSE(data.Exists(kProgressSaveFile));

    gm()->SkipLevel();
    EXPECT_TRUE(GameManager::isWin);
    // The loss is not taken back. Code that tells a win from a loss by these flags has to expect
    // both set after a skip.
    EXPECT_TRUE(GameManager::isLost);
    EXPECT_FALSE(ControllerInputs::enableInputs);
    EXPECT_EQ(counts.wins, 1);
    EXPECT_EQ(counts.loses, 1);
    EXPECT_EQ(sink.progress, (std::vector<Progress>{Started(kPlayerLevel, kIdLevel),
                                                    Failed(kPlayerLevel, kIdLevel),
                                                    Completed(kPlayerLevel, kIdLevel)}));
    EXPECT_EQ(progress()->playerLevel(), kPlayerLevel + 1);
    EXPECT_EQ(progress()->idLevel(), kIdLevel + 1);
    // The catalogue is played in order, so after moving from index 1 to 2 the one lined up next is
    // 3.
    EXPECT_EQ(progress()->nextID, kIdLevel + 2);

    ASSERT_TRUE(data.Exists(kProgressSaveFile));
    // The save is one JSON object with an entry for each asset, under the asset's file name.
    const nlohmann::json saved = nlohmann::json::parse(data.Read(kProgressSaveFile));
    ASSERT_TRUE(saved.contains("LevelsData.json")) << saved.dump();
    // The whole entry is compared, which also shows that nextID is not stored.
    EXPECT_EQ(saved["LevelsData.json"], nlohmann::json({{"idLevel", kIdLevel + 1},
                                                        {"playerLevel", kPlayerLevel + 1},
                                                        {"randomLevels", false}}));
}

// StartGame is never called here: the controls already work before the start, and what blocks them
// is a finished level, not one that has yet to begin.
TEST_F(GameManagerTest, TimeScaleControlsActOnlyWhileTheLevelIsUnfinished) {
    struct Case {
        const char* name;
        void (*control)();
        float whilePlaying;
    } cases[] = {
        {"PauseGame", &GameManager::PauseGame, 0},
        {"PauseSlow01", &GameManager::PauseSlow01, 0.0001f},
        {"SetTimeScale", [] { GameManager::SetTimeScale(2); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for every row, so the value found after the control can only come from that
        // control.
        Time::timeScale = 1;
        c.control();
        EXPECT_FLOAT_EQ(Time::timeScale, c.whilePlaying);
        GameManager::ContinueGame();
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
    }

    // The scale is chosen before the win, while it can still be changed, and 0.5 differs from what
    // each control would set (0, 0.0001 and 2) and from the default of 1. A control that still
    // acted would be seen.
    GameManager::SetTimeScale(0.5f);
    gm()->MakeWin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after the win");
        c.control();
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    }
    // ContinueGame restores the default, finished or not.
    GameManager::ContinueGame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    // A default other than 1 shows that ContinueGame reads defaultScale and does not simply write
    // 1.
    GameManager::defaultScale = 0.75f;
    GameManager::ContinueGame();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.75f);
}

// The same lock after a loss: none of the three may move the scale off 0.5, while ContinueGame
// still brings the default back, so a finished level cannot leave the game slowed.
TEST_F(GameManagerTest, TimeScaleControlsAreIgnoredAfterALoss) {
    GameManager::SetTimeScale(0.5f);
    gm()->MakeLost();
    GameManager::PauseGame();
    GameManager::PauseSlow01();
    GameManager::SetTimeScale(3);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    GameManager::ContinueGame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

// The tag alone decides: only a body tagged Player wins, and a missing collider must be passed
// over without a crash. The last row shows that a ball reaching the finish after a loss changes
// nothing.
TEST_F(GameManagerTest, FinishTriggerWinsOnlyForThePlayersBody) {
    struct Case {
        const char* name;
        const char* tag;  // null: no collider at all
        bool lostFirst;
        bool wins;
    } cases[] = {
        {"player", "Player", false, true},
        {"untagged", "Untagged", false, false},
        {"another tag", "Balls", false, false},
        {"no collider", nullptr, false, false},
        {"player after a loss", "Player", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runtime().scenes().LoadNow("Main"));  // a fresh level each time
        // Assigned in place, so the handlers added in SetUp still point at the same object and go
        // on counting.
        counts = {};
        sink.progress.clear();
        // Read in each row and not assumed to be 3, because a win in an earlier row moves the
        // progress on and the checks are about the difference.
        const int playerLevel = progress()->playerLevel();
        if (c.lostFirst) gm()->MakeLost();

        // The finish and the body are spawned after the load, since loading the scene clears away
        // what the last row left.
        FinishTrigger* finish = SpawnFinish();
        finish->OnTriggerEnter(c.tag ? SpawnBody(c.tag) : nullptr);

        EXPECT_EQ(GameManager::isWin, c.wins);
        EXPECT_EQ(counts.wins, c.wins ? 1 : 0);
        EXPECT_EQ(progress()->playerLevel(), playerLevel + (c.wins ? 1 : 0));
        // A loss made beforehand has sent one report of its own. In the last row that is the only
        // one expected, as the win is refused.
        EXPECT_EQ(sink.progress.size(), (c.wins ? 1u : 0u) + (c.lostFirst ? 1u : 0u));
    }
}

TEST_F(GameManagerTest, FinishEnteredTwiceWinsOnceEvenBeforeTheStart) {
    FinishTrigger* finish = SpawnFinish();
    platform::Collider* ball = SpawnBody("Player");
    platform::Collider* otherBall = SpawnBody("Player");
    // Three entries by two balls, as when several pass the finish together. The first one wins and
    // the rest must neither raise the event nor advance the progress again.
    finish->OnTriggerEnter(ball);
    finish->OnTriggerEnter(otherBall);
    finish->OnTriggerEnter(ball);

    // The win went through without a start, so the flags can be won and not started, and the
    // completed report stands without a started one before it.
    EXPECT_FALSE(GameManager::isStarted);
    EXPECT_TRUE(GameManager::isWin);
    EXPECT_FALSE(GameManager::isLost);
    EXPECT_EQ(counts.wins, 1);
    EXPECT_EQ(counts.loses, 0);
    EXPECT_EQ(sink.progress, std::vector<Progress>{Completed(kPlayerLevel, kIdLevel)});
    EXPECT_EQ(progress()->playerLevel(), kPlayerLevel + 1);
    EXPECT_EQ(progress()->idLevel(), kIdLevel + 1);
}

TEST_F(GameManagerTest, LeavingTheSceneClearsTheState) {
    struct Case {
        const char* scene;
        bool hasGameManager;
    } cases[] = {{"Main", true}, {"Empty", false}, {"Main", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Every row goes back to Main first, since the Empty row leaves no game manager to start a
        // level with.
        ASSERT_TRUE(runtime().scenes().LoadNow("Main"));
        gm()->StartGame();
        // A loss followed by a skip is the way to get all three flags true at once, so each of
        // them is seen to be cleared by the load.
        gm()->MakeLost();
        gm()->SkipLevel();
        ASSERT_TRUE(GameManager::isStarted && GameManager::isWin && GameManager::isLost);
        const platform::Ref<GameManager> old(gm());

        // The way the game leaves a level: an asynchronous load, applied next frame.
        platform::Scenes::Load(c.scene, true);
        // The load is only asked for above; two frames are run before the new scene is looked at.
        runtime().Frame();
        runtime().Frame();
        ASSERT_EQ(platform::Scenes::ActiveName(), c.scene);

        EXPECT_FALSE(GameManager::isStarted);
        EXPECT_FALSE(GameManager::isWin);
        EXPECT_FALSE(GameManager::isLost);
        EXPECT_FALSE(old);
        // After the Empty scene the reference must be null and not point at the destroyed manager.
        EXPECT_EQ(gm() != nullptr, c.hasGameManager);
        if (!c.hasGameManager) continue;
        // Input is the input behaviour's own setting until the start.
        EXPECT_FALSE(ControllerInputs::enableInputs);
        // The new level has to start normally, which it could not if the finished state of the
        // last one had been carried over.
        gm()->StartGame();
        EXPECT_TRUE(ControllerInputs::enableInputs);
        EXPECT_TRUE(GameManager::isPlaying());
    }
}

TEST_F(GameManagerTest, ValidateMovesTheGameManagerLastAmongItsSiblings) {
    // Here the game manager has a parent and a sibling after it, and no levels data, so Validate
    // has two things to report.
    content.Write("scenes/Nested.json", R"({"objects": [
        {"id": "root", "name": "Root"},
        {"id": "gm", "parent": "root", "name": "GameManager",
         "components": [{"type": "GameManager"}]},
        {"id": "after", "parent": "root", "name": "After"}]})");
    struct Case {
        const char* scene;
        bool spawnAfter;  // a root object created after the scene
        // The fields named by the reported problems, in order. An empty name is the report of the
        // move itself, which belongs to no field, and an empty list means the manager was already
        // last.
        std::vector<std::string> fields;
    } cases[] = {
        {"Main", false, {}},
        {"Main", true, {""}},
        {"Nested", false, {"_levelsData", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.spawnAfter ? " with a root after it" : ""));
        ASSERT_TRUE(runtime().scenes().LoadNow(c.scene));
        // Spawned without a parent, so it joins the roots behind the game manager and puts it out
        // of place.
        if (c.spawnAfter) runtime().world().Spawn("After");
        platform::Transform& t = gm()->transform();
        platform::ValidationReport report;
        gm()->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
        // For a manager without a parent the siblings are the world's root objects, so both kinds
        // of placement go through the same check.
        const auto& siblings = t.parent() ? t.parent()->children() : runtime().world().roots();
        EXPECT_EQ(siblings.back(), &t);
    }
}

// The shipped main scene runs for two seconds without complaint.
class GameManagerShippedContentTest : public testing_support::RuntimeTest {};

TEST_F(GameManagerShippedContentTest, MainSceneRunsWithoutErrors) {
    StartShippedRuntime("Main");
    runtime().RunFrames(120);
    // Compared with an empty list instead of asking for a count, so a failure prints the error
    // messages themselves.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    ASSERT_NE(PlayerData::gameManager.get(), nullptr);
    // Two seconds without a touch must not win or lose the level.
    EXPECT_FALSE(GameManager::isFinished());
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

}  // namespace
