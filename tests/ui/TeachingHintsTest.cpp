// The first levels teach, once each: on level 1 a finger shows the first
// drag until the player drags; on level 2 a line explains the ball that
// must hold on when the player tries to pull it. The stored settings
// remember both, so a later run shows neither.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/LevelsManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"
#include "ui/DragHint.h"
#include "ui/HoldOnHint.h"
#include "ui/MainSceneFixture.h"

using namespace platform;

namespace {

constexpr const char* kProgressSaveFile = "data/data.DataLevelsData.json.json";

class HoldOnHintTest : public ui_test::MainSceneTest {
protected:
    core::ui::HoldOnHint* hint() { return Find<core::ui::HoldOnHint>("hints"); }
    bool lineShown() { return Find("holdOnHint")->activeInHierarchy(); }
    // What the player control raises when the last ball holding on is pressed.
    void PullTheLastBall() { GameCore::onLastBallHeld.Invoke(nullptr); }
};

TEST_F(HoldOnHintTest, OnLevelTwoTheLineShowsOnceForAFewSecondsAndIsRemembered) {
    Start({.playerLevel = 2});
    Click("startButton");
    ASSERT_TRUE(hint());
    EXPECT_FALSE(lineShown());
    PullTheLastBall();
    EXPECT_TRUE(lineShown());
    EXPECT_EQ(StoredSettings::GetInt("hint_hold_on"), 1);
    // Real seconds: a stopped game does not keep it up.
    Time::timeScale = 0;
    RunSeconds(2);
    PullTheLastBall();  // the press goes on: no new showing, no longer stay
    EXPECT_TRUE(lineShown());
    RunSeconds(1.6f);
    EXPECT_FALSE(lineShown());
    Time::timeScale = 1;
    PullTheLastBall();
    EXPECT_FALSE(lineShown()) << "once only";

    // A later run reads the settings back and stays quiet.
    StopRuntime();
    StaticState::ResetAll();
    std::filesystem::remove(data.path() / kProgressSaveFile);
    Start({.playerLevel = 2});
    Click("startButton");
    PullTheLastBall();
    EXPECT_FALSE(lineShown());
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(HoldOnHintTest, OtherLevelsSayNothingAndLeaveTheHintForLevelTwo) {
    for (const int level : {1, 3}) {
        SCOPED_TRACE(level);
        StopRuntime();
        StaticState::ResetAll();
        std::filesystem::remove(data.path() / kProgressSaveFile);
        Start({.playerLevel = level});
        Click("startButton");
        PullTheLastBall();
        EXPECT_FALSE(lineShown());
        EXPECT_FALSE(StoredSettings::HasKey("hint_hold_on"));
    }
}

// The shipped game from a fresh save: level 1's finger, the solution's
// first drag, and a second run that shows nothing.
class DragHintTest : public testing_support::RuntimeTest {
protected:
    Runtime& Play() {
        Runtime& rt = StartShippedRuntime();
        EXPECT_TRUE(rt.Start());
        auto placed = levels::PlayerPlaced;
        EXPECT_TRUE(rt.RunUntil(placed, 600));
        rt.RunFrames(30);
        EXPECT_TRUE(levels::ClickButton(rt, "startButton"));
        return rt;
    }
    core::ui::DragHint* hint(Runtime& rt) {
        return rt.world().FindObjectOfType<core::ui::DragHint>();
    }
};

TEST_F(DragHintTest, TheFingerShowsTheFirstDragUntilThePlayerDragsAndNeverAgain) {
    Runtime& rt = Play();
    core::ui::DragHint* drag = hint(rt);
    ASSERT_TRUE(drag);
    EXPECT_FALSE(drag->isShowing()) << "not before its pause";
    rt.RunFrames(60);
    ASSERT_TRUE(drag->isShowing());
    // The finger slides between the ball the solution moves first and the
    // wall it goes to: it starts at the ball.
    const BallMover* ball = PlayerData::gameCore->balls()[drag->_ballIndex].get();
    const Vector3 at = Camera::main()->WorldToScreenPoint(ball->transform().position());
    const Vector3 to = Camera::main()->WorldToScreenPoint(drag->_dragTo);
    auto* finger = rt.world().FindObjectOfType<core::ui::DragHint>()->gameObject();
    ui::RectTransform* fingerRect = nullptr;
    for (ui::RectTransform* r : finger->GetComponentsInChildren<ui::RectTransform>())
        if (r->gameObject()->name == "dragHintFinger") fingerRect = r;
    ASSERT_TRUE(fingerRect);
    float nearBall = 1e9f, nearWall = 1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        rt.Frame();
        const Vector2 c = fingerRect->GetWorldRect().center();
        nearBall = std::min(nearBall, glm::distance(c, Vector2(at.x, at.y)));
        nearWall = std::min(nearWall, glm::distance(c, Vector2(to.x, to.y)));
    }
    EXPECT_LT(nearBall, 2.0f);
    EXPECT_LT(nearWall, 2.0f);
    EXPECT_TRUE(drag->isShowing());
    EXPECT_FALSE(StoredSettings::HasKey("hint_first_drag"));

    // The solution's first press and drag: the hint is gone for good.
    std::string error;
    std::vector<std::string> problems;
    SolutionPlayer player(
        SolutionPlayer::Parse(*rt.content().Document("solutions/Level01.json", error), problems));
    player.Attach(rt);
    ASSERT_TRUE(rt.RunUntil([&] { return PlayerData::gameCore->ballDragging(); }, 300));
    rt.Frame();
    EXPECT_FALSE(drag->isShowing());
    EXPECT_EQ(StoredSettings::GetInt("hint_first_drag"), 1);
    ASSERT_TRUE(rt.RunUntil([&] { return !PlayerData::gameCore->ballDragging(); }, 300));
    rt.RunFrames(120);
    EXPECT_FALSE(drag->isShowing()) << "not back after the release";
    player.Detach();

    // A later run on level 1 again (progress forgotten, settings kept).
    StopRuntime();
    StaticState::ResetAll();
    std::filesystem::remove(data.path() / kProgressSaveFile);
    Runtime& again = Play();
    again.RunFrames(180);
    ASSERT_TRUE(hint(again));
    EXPECT_FALSE(hint(again)->isShowing());
}

}  // namespace
