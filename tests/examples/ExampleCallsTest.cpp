// The examples' calls into analytics and ads, from the examples scene: the
// level number kept in the stored settings, the progress events, the free
// events, and the rewarded video's reward written into the input field.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/ADSSimulator.h"
#include "examples/ExampleProgress.h"
#include "examples/ExampleScript.h"
#include "platform/core/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/InputField.h"
#include "support/TestSupport.h"

namespace {

// Progress and free events as readable lines, in order.
class Events : public apps::IEvent {
public:
    std::vector<std::string> lines;

    // Joins the four values with spaces, so a start of Level_4 with level 0 and score 1 is kept as
    // "Start Level_4 0 1".
    void ProgressEvent(apps::ProgressionStatus status, const std::string& progression, int level,
                       int score) override {
        lines.push_back(
            fmt::format("{} {} {} {}", apps::ToString(status), progression, level, score));
    }
    // fmt prints a whole float without a decimal point, so a value of 1.0f ends the line as "1",
    // which the expected strings rely on.
    void CustomEvent(const std::string& name, float value) override {
        lines.push_back(fmt::format("custom {} {}", name, value));
    }
    // These kinds are dropped on purpose: the tests compare the whole of lines, and an ad or
    // session event in between would upset the match.
    void AdEvent(apps::AdType, const std::string&, const std::string&) override {}
    void AdEvent(apps::AdType, const std::string&) override {}
    void SessionEvent(const std::string&, apps::SessionStatue) override {}
    void ErrorEvent(apps::ErrorSeverity, const std::string&) override {}
    void IAPEvent(const std::string&, float) override {}
};

class ExampleCallsTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // The scene runs two frames before the sink is added, so events sent while it comes up do
        // not land in lines.
        StartShippedRuntime("Examples").RunFrames(2);
        apps::EventsLogger::AddEvent(&events);
        progress = platform::World::Get().FindObjectOfType<examples::ExampleProgress>();
        script = platform::World::Get().FindObjectOfType<examples::ExampleScript>();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // these pointers without checking them.
        ASSERT_TRUE(progress && script && script->inputField);
    }
    Events events;
    examples::ExampleProgress* progress = nullptr;
    examples::ExampleScript* script = nullptr;
};

TEST_F(ExampleCallsTest, ProgressReportsTheStoredLevelAndMovesItOnAWin) {
    platform::StoredSettings::SetInt("level id", 4);
    // The component was enabled before the setting was written. Switching it off and on makes it
    // read the stored level again.
    progress->SetEnabled(false);
    progress->SetEnabled(true);
    EXPECT_EQ(progress->currentLevel, 4);
    progress->MakeStart();
    progress->MakeLose();
    progress->MakeWin();
    EXPECT_EQ(progress->currentLevel, 5);
    EXPECT_EQ(platform::StoredSettings::GetInt("level id"), 5);
    progress->MakeStart();
    // The win is reported under the level just played and only then moves it on, so Complete
    // carries Level_4 and the next start Level_5.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"Start Level_4 0 1", "Fail Level_4 0 1",
                                        "Complete Level_4 0 1", "Start Level_5 0 1"}));
}

TEST_F(ExampleCallsTest, NoStoredLevelStartsAtNought) {
    platform::StoredSettings::DeleteKey("level id");
    progress->SetEnabled(false);
    progress->SetEnabled(true);
    EXPECT_EQ(progress->currentLevel, 0);
}

TEST_F(ExampleCallsTest, TheFreeEventsAreNamedByTheFieldAndByTheCall) {
    script->inputField->SetText("door:open");
    // Without an argument the name comes from the field and goes out as a free event. With one, it
    // goes out as a completed progression instead.
    script->SendEvent();
    script->SendEvent("Examples");
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"custom door:open 1", "Complete Examples 0 1"}));
}

TEST_F(ExampleCallsTest, TheRewardIsWrittenOnlyWhenTheVideoIsWatched) {
    // No ads started: the calls are refused and nothing breaks.
    ASSERT_FALSE(apps::ADSManager::isInited());
    script->ShowRewardedVideo();
    script->ShowInterstitial();
    script->ShowBanner();
    script->HideBanner();
    EXPECT_EQ(script->inputField->text(), "");

    apps::ADSSimulator simulator("test-key", true, true, true);
    // The simulator is a local handed over by address, so the manager is reset before the end of
    // the test.
    apps::ADSManager::Initialize(&simulator, false, 45);
    script->ShowRewardedVideo();
    runtime().RunFrames(2);
    EXPECT_EQ(script->inputField->text(), "") << "not before the end";
    simulator.OnCompletedRewardsVideo();
    EXPECT_EQ(script->inputField->text(), "OnCompletedRewardedVideo");
    apps::ADSManager::Reset();
}

}  // namespace
