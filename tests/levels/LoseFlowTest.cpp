// Losing a level, headless, through the real scenes and the canvas: the
// body falls onto a hazard, the level is lost once and its failure is
// reported, the lose panel comes after its delay, a skip video closed early
// skips nothing, and retry plays the same level again with nothing saved.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "TestContent.h"
#include "ads/AdCards.h"
#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "input/ControllerInputs.h"
#include "levels/GameLevel.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/GameCore.h"
#include "support/LoseOnContact.h"
#include "support/TestSupport.h"
#include "ui/PanelLose.h"
#include "ui/PanelPlay.h"

using namespace platform;
using apps::AdType;
using apps::ProgressionStatus;

namespace {

namespace fs = std::filesystem;

// What the game reports: progress and advertisement results, in order.
class ReportSink : public apps::IEvent {
public:
    ReportSink() { apps::EventsLogger::AddEvent(this); }
    std::vector<std::string> reports;

    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override {
        reports.push_back(
            fmt::format("{} {} {} {}", apps::ToString(status), progression, levelID, score));
    }
    void AdEvent(AdType type, const std::string& placement, const std::string& result) override {
        reports.push_back(fmt::format("{} {} {}", apps::ToString(type), placement, result));
    }
    void AdEvent(AdType, const std::string&) override {}
    void CustomEvent(const std::string&, float) override {}
    void SessionEvent(const std::string&, apps::SessionStatue) override {}
    void ErrorEvent(apps::ErrorSeverity, const std::string&) override {}
    void IAPEvent(const std::string&, float) override {}
};

class LoseFlowTest : public testing_support::RuntimeTest {
protected:
    // The shipped content with HazardPit as the whole catalogue.
    void SetUp() override {
        fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        nlohmann::json loader = nlohmann::json::parse(content.Read("assets/LoaderManager.json"));
        loader["_levels"] = {{{"asset", "assets/levels/HazardPit.json"}}};
        content.Write("assets/LoaderManager.json", loader.dump());
        content.Write("assets/levels/HazardPit.json", testing_support::kHazardPitInfo);
        content.Write("templates/levels/HazardPit.json", testing_support::kHazardPitLevel);
        content.Write("solutions/HazardPit.json", testing_support::HazardPitDropJson());
    }
    // From the loading scene to the level started by the menu's button.
    void StartLevel() {
        Runtime& rt = runtime();
        ASSERT_TRUE(rt.Start());
        ASSERT_TRUE(rt.RunUntil(levels::PlayerPlaced, 600));
        rt.RunFrames(90);
        ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
        ASSERT_TRUE(GameManager::isPlaying());
    }
    static bool Shown(const Component* panel) { return panel && panel->gameObject()->activeSelf(); }
    template <class T>
    T* Panel() {
        return World::Get().FindObjectOfType<T>(true);
    }
    ReportSink sink;
};

TEST_F(LoseFlowTest, TheBodyOnAHazardLosesOnceThenThePanelOffersRetryAndSkip) {
    Runtime& rt = StartRuntime();
    StartLevel();
    if (HasFatalFailure()) return;
    EXPECT_EQ(sink.reports, std::vector<std::string>{"Start Level_1 0 1"});

    std::string error;
    std::vector<std::string> problems;
    SolutionPlayer player(
        SolutionPlayer::Parse(*rt.content().Document("solutions/HazardPit.json", error), problems));
    ASSERT_TRUE(problems.empty());
    player.Attach(rt);
    ASSERT_TRUE(rt.RunUntil([&] { return player.finished(); }, 60 * 30));
    player.Detach();
    ASSERT_FALSE(player.failed()) << player.error();
    const double lostAt = Time::time;

    // Lost, once, whatever else the body touches; input is off.
    EXPECT_TRUE(GameManager::isLost);
    EXPECT_FALSE(GameManager::isWin);
    EXPECT_FALSE(input::ControllerInputs::enableInputs);
    rt.RunFrames(30);
    // The hazard of the level played, not the preview's.
    EXPECT_GE(core::level::LevelsManager::currentLevel()
                  ->gameObject()
                  ->GetComponentInChildren<testing_support::LoseOnContact>()
                  ->touches,
              1);
    EXPECT_EQ(sink.reports, (std::vector<std::string>{"Start Level_1 0 1", "Fail Level_1 0 1"}));

    // The lose panel comes after its delay of game time.
    const float delay =
        rt.content().LoadAsset<GameSettings>("assets/GameSettings.json")->timeAndShowWinLosePanel;
    ASSERT_GT(delay, 0.2f);
    ASSERT_TRUE(rt.RunUntil([&] { return Time::time >= lostAt + delay - 0.1; }, 600));
    EXPECT_TRUE(Shown(Panel<core::ui::PanelPlay>()));
    EXPECT_FALSE(Shown(Panel<core::ui::PanelLose>()));
    rt.RunFrames(12);
    EXPECT_TRUE(Shown(Panel<core::ui::PanelLose>()));
    EXPECT_FALSE(Shown(Panel<core::ui::PanelPlay>()));

    // The skip plays the rewarded video; closed before its end it pays
    // nothing, and the lose panel is back with the game as it was.
    ASSERT_TRUE(levels::ClickButton(rt, "skipButton"));
    rt.RunFrames(60);
    EXPECT_EQ(Time::timeScale, 0.0f);
    ASSERT_TRUE(testing_support::CloseAdCard(rt));
    rt.RunFrames(2);
    EXPECT_EQ(std::vector<std::string>(sink.reports.end() - 3, sink.reports.end()),
              (std::vector<std::string>{"RewardedVideo ad_on_level_failed success",
                                        "RewardedVideo ad_on_level_failed start",
                                        "RewardedVideo ad_on_level_failed canceled"}));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Shown(Panel<core::ui::PanelLose>()));
    EXPECT_FALSE(GameManager::isWin);

    // Retry: the same level again, from the menu, with no progress saved.
    ASSERT_TRUE(levels::ClickButton(rt, "retryButton"));
    ASSERT_TRUE(rt.RunUntil(
        [] {
            return !GameManager::isLost && core::level::LevelsManager::currentLevel() &&
                   !PlayerData::switchingLevel;
        },
        600));
    const core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    ASSERT_TRUE(level->levelContainer().levelInfo);
    EXPECT_EQ(level->levelContainer().levelInfo->idLevel(), 1);
    EXPECT_EQ(PlayerData::gameManager->levelsData()->playerLevel(), 1);
    EXPECT_EQ(core::level::LevelsManager::LevelTriesCount, 1);
    EXPECT_FALSE(data.Exists(testing_support::kProgressSaveFile));
    EXPECT_EQ(sink.reports.size(), 5u) << "nothing more reported";
}

}  // namespace
