// The on-screen ads provider in a headless runtime: what its windows draw,
// its buttons pressed through the GUI pass, one show per load, and the
// game's time running again however a rewarded video ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/ADSSimulator.h"
#include "apps/ads/AdsJournal.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiFixture.h"

namespace {

using apps::ADSManager;
using apps::ADSSimulator;
using platform::Gui;
using platform::Rect;

class ADSSimulatorTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        events = runtime().world().Spawn("events")->AddComponent<platform::ui::EventSystem>();
        sim = std::make_unique<ADSSimulator>("sim-key-1234", true, true, true);
    }
    void TearDown() override { sim.reset(); }

    // The commands drawn by this frame's GUI pass with this text.
    static std::vector<Gui::Command> Drawn(const std::string& text) {
        std::vector<Gui::Command> found;
        for (const Gui::Command& c : Gui::commands())
            if (c.text == text) found.push_back(c);
        return found;
    }
    // Presses and releases at the middle of the button drawn with `text`.
    void Click(const std::string& text) {
        runtime().Frame();
        const std::vector<Gui::Command> drawn = Drawn(text);
        ASSERT_EQ(drawn.size(), 1u) << text;
        const Rect& r = drawn[0].rect;
        const platform::Vector2 at{r.x + r.width / 2,
                                   platform::Screen::height - (r.y + r.height / 2)};
        platform::Pointer::Feed(true, at);
        runtime().Frame();
        platform::Pointer::Feed(false, at);
        runtime().Frame();
        // The release is over: later passes must not see it again.
        platform::Pointer::Feed(false, at);
        runtime().Frame();
    }

    platform::ui::EventSystem* events = nullptr;
    std::unique_ptr<ADSSimulator> sim;
    ads_test::JournalSink sink;
};

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

TEST_F(ADSSimulatorTest, WindowsAreLaidOutForTheScreenTheyWereMadeOn) {
    struct Case {
        const char* what;
        int w, h;
        Rect banner, close, completed;
        int fontSize;
    };
    const Case cases[] = {
        // The reference screen.
        {"1080 x 1920",
         1080,
         1920,
         {0, 1840, 1080, 80},
         {960, 20, 100, 100},
         {465, 20, 250, 100},
         35},
        // Half size: the banner is the bottom 40 pixels, the close button 50 x 50 at (480, 10).
        {"540 x 960", 540, 960, {0, 920, 540, 40}, {480, 10, 50, 50}, {232.5f, 10, 125, 50}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.reset();
        SetScreen(c.w, c.h);
        sim = std::make_unique<ADSSimulator>("k", true, true, true);

        ASSERT_TRUE(sim->DisplayBanner());
        runtime().Frame();
        ASSERT_EQ(Drawn("Banner").size(), 1u);
        ExpectRect(Drawn("Banner")[0].rect, c.banner);
        EXPECT_EQ(Drawn("Banner")[0].style.fontSize, c.fontSize);
        sim->HideBanner();

        ASSERT_TRUE(sim->ShowRewardedVideo("Coins3X", nullptr, nullptr));
        runtime().Frame();
        EXPECT_TRUE(Drawn("Banner").empty());
        ASSERT_EQ(Drawn("X").size(), 1u);
        ExpectRect(Drawn("X")[0].rect, c.close);
        ASSERT_EQ(Drawn("Completed").size(), 1u);
        ExpectRect(Drawn("Completed")[0].rect, c.completed);
        // The caption names the placement at the screen's centre.
        ASSERT_EQ(Drawn("Coins3X").size(), 1u);
        ExpectRect(Drawn("Coins3X")[0].rect,
                   {static_cast<float>(c.w / 2), static_cast<float>(c.h / 2), 0, 0});
        sim->OnClickClosedRewardsVideo();
    }
}

TEST_F(ADSSimulatorTest, FullScreenAdsHideTheGameAndTheirCaptionIsReadable) {
    ASSERT_TRUE(sim->ShowInterstitial("MakeWin", nullptr));
    runtime().Frame();
    const auto& drawn = Gui::commands();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, Gui::Command::Kind::Box);
    EXPECT_EQ(drawn[0].style.normal.background.a, 1);
    EXPECT_EQ(drawn[1].text, "X");
    EXPECT_EQ(drawn[2].kind, Gui::Command::Kind::Label);  // over the box, not under it
    EXPECT_EQ(drawn[2].text, "MakeWin");
}

TEST_F(ADSSimulatorTest, InterstitialShowsOncePerLoadAndClosesWithItsButton) {
    int closed = 0;
    ASSERT_TRUE(sim->ShowInterstitial("MakeWin", [&] { ++closed; }));
    EXPECT_TRUE(sim->interstitialIsDisplaying());
    EXPECT_FALSE(events->enabled());  // the canvas under the ad takes no press
    EXPECT_FALSE(sim->ShowInterstitial("MakeWin", [&] { closed += 100; }));  // still on screen
    log.Clear();
    Click("X");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sim->interstitialIsDisplaying());
    EXPECT_TRUE(events->enabled());
    EXPECT_TRUE(sim->IsInterstitialAvailable());  // reloaded
    EXPECT_TRUE(log.Contains("The Interstitial ad is Loaded.", false));
    runtime().Frame();
    EXPECT_TRUE(Drawn("X").empty());  // gone from the screen
}

TEST_F(ADSSimulatorTest, UseFlagsDecideWhatIsLoaded) {
    sim.reset();
    log.Clear();
    sim = std::make_unique<ADSSimulator>("k", false, false, false);
    EXPECT_EQ(log.Count("Loaded."), 0);
    EXPECT_FALSE(sim->IsInterstitialAvailable());
    EXPECT_FALSE(sim->IsRewardedideoAvailable());
    EXPECT_FALSE(sim->DisplayBanner());
    EXPECT_FALSE(sim->ShowInterstitial("MakeWin", nullptr));

    sim->SetUseInterstitial(true);  // available at once
    EXPECT_TRUE(sim->IsInterstitialAvailable());
    EXPECT_EQ(log.Count("Loaded."), 0);  // without a load line
    ASSERT_TRUE(sim->ShowInterstitial("MakeWin", nullptr));
    sim->SetUseInterstitial(false);
    sim->OnClickInterstitialClose();
    EXPECT_FALSE(sim->interstitialIsLoaded);  // the close reloads only a wanted format
}

TEST_F(ADSSimulatorTest, KeyIsRequiredAndNeverLogged) {
    EXPECT_THROW(ADSSimulator("", true, true, true),
                 apps::exception::ArgumentEmptryOrNullException);
    EXPECT_TRUE(log.Contains("The ADS is intialized with key: ************", false));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("sim-key"), std::string::npos) << line.text;
}

TEST_F(ADSSimulatorTest, RewardedVideoPausesGameTimeAndEveryEndingRestartsIt) {
    enum class End { Completed, Closed, WindowDestroyed, SimulatorDestroyed };
    struct Case {
        const char* what;
        float timeScale;
        End end;
        int completed, closed;
    };
    const Case cases[] = {
        {"watched to the end", 1, End::Completed, 1, 0},
        {"closed early", 1, End::Closed, 0, 1},
        // The time scale the game had is the one it gets back.
        {"slow motion before", 0.25f, End::Completed, 1, 0},
        // An ad that can never call back must not leave the game frozen.
        {"its window destroyed", 1, End::WindowDestroyed, 0, 1},
        {"the simulator destroyed", 1, End::SimulatorDestroyed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim = std::make_unique<ADSSimulator>("k", true, true, true);
        platform::Time::timeScale = c.timeScale;
        int completed = 0, closed = 0;
        ASSERT_TRUE(sim->ShowRewardedVideo(
            "Coins3X", [&] { ++completed; }, [&] { ++closed; }));
        EXPECT_EQ(platform::Time::timeScale, 0);
        EXPECT_FALSE(events->enabled());
        EXPECT_FALSE(sim->ShowRewardedVideo("Coins3X", nullptr, nullptr));  // one at a time
        const double before = platform::Time::time;
        runtime().Frame();
        EXPECT_EQ(platform::Time::time, before);  // the game stands still behind the ad
        switch (c.end) {
            case End::Completed:
                Click("Completed");
                break;
            case End::Closed:
                Click("X");
                break;
            case End::WindowDestroyed:
                runtime().world().Destroy(sim->rewardsVideoObject());
                runtime().Frame();
                break;
            case End::SimulatorDestroyed:
                sim.reset();
                break;
        }
        EXPECT_EQ(platform::Time::timeScale, c.timeScale);
        EXPECT_TRUE(events->enabled());
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(closed, c.closed);
        if (sim) {
            EXPECT_FALSE(sim->rewardsVideoIsDisplaying());
            // Reloaded, and shown again on a window of its own.
            ASSERT_TRUE(sim->ShowRewardedVideo("Coins3X", nullptr, nullptr));
            runtime().Frame();
            EXPECT_EQ(Drawn("Completed").size(), 1u);
            sim->OnClickClosedRewardsVideo();
        }
        platform::Time::timeScale = 1;
    }
}

TEST_F(ADSSimulatorTest, TheCanvasTakesPressesAgainOnlyWhenTheLastFullScreenAdCloses) {
    ASSERT_TRUE(sim->ShowInterstitial("MakeWin", nullptr));
    ASSERT_TRUE(sim->ShowRewardedVideo("Coins3X", nullptr, nullptr));
    sim->OnClickInterstitialClose();
    EXPECT_FALSE(events->enabled());
    sim->OnClickInterstitialClose();  // a second close does not uncover the video
    EXPECT_FALSE(events->enabled());
    sim->OnCompletedRewardsVideo();
    EXPECT_TRUE(events->enabled());

    // An event system switched off by the game before the ad stays off.
    events->SetEnabled(false);
    ASSERT_TRUE(sim->ShowInterstitial("MakeWin", nullptr));
    sim->OnClickInterstitialClose();
    EXPECT_FALSE(events->enabled());
}

TEST_F(ADSSimulatorTest, ATimeScaleSetWhileTheVideoIsUpIsKept) {
    ASSERT_TRUE(sim->ShowRewardedVideo("Coins3X", nullptr, nullptr));
    platform::Time::timeScale = 0.5f;  // the game set its own meanwhile
    sim->OnCompletedRewardsVideo();
    EXPECT_EQ(platform::Time::timeScale, 0.5f);
}

TEST_F(ADSSimulatorTest, ThroughTheFacadeEachEndingIsReportedAndPaidAsItHappened) {
    ADSManager::Initialize(sim.get(), true, 45);
    int rewards = 0;

    ASSERT_TRUE(ADSManager::ShowInterstitial("OnFinished"));
    Click("X");
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Ad Interstitial OnFinished",
                               "Custom ADS:ShowInterstitial:OnFinished 1",
                               "Custom ADS:ClonedInterstitial:OnFinished 1",
                           }));

    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    Click("Completed");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(platform::Time::timeScale, 1);
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Custom ADS:ShowRewardedVideo:Coins3X 1",
                               "Ad RewardedVideo Coins3X",
                               "Custom ADS:ClosedRewardedVideo:Coins3X 1",
                           }));

    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    Click("X");
    EXPECT_EQ(rewards, 1);  // dismissed: no reward, no completion
    EXPECT_EQ(platform::Time::timeScale, 1);
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Custom ADS:ShowRewardedVideo:Coins3X 1",
                               "Ad RewardedVideo Coins3X",
                           }));
    EXPECT_EQ(ADSManager::rewardVideoPlacement(), "Coins3X");  // no completion came to clear it
}

TEST_F(ADSSimulatorTest, WindowsOutliveASceneLoad) {
    content.Write("scenes/Empty.json", R"({"objects": []})");
    ASSERT_TRUE(sim->DisplayBanner());
    runtime().Frame();
    platform::Scenes::Load("Empty", false);
    runtime().Frame();
    runtime().Frame();
    EXPECT_NE(sim->bannerObject(), nullptr);
    EXPECT_EQ(Drawn("Banner").size(), 1u);
}

}  // namespace
