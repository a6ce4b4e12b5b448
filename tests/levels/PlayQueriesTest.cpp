// What the page's questions answer about the real game: the shipped scenes
// from a fresh save, the first level started through the answer's own button
// position, played by its solution to the win panel, with the balls' answers
// checked against the camera on the way.

#include <glm/glm.hpp>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "platform/app/PageQueries.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class PlayQueriesTest : public testing_support::RuntimeTest {
protected:
    ~PlayQueriesTest() override { PageQueries::SetPageSize(Vector2(0)); }
    static Json Value(const std::string& name, const Json& args = Json::object()) {
        const Json answer = Json::parse(PageQueries::Ask(name, args.dump()));
        EXPECT_EQ(answer["ok"], true) << name << ": " << answer.dump();
        return answer.value("value", Json());
    }
    // A screen pixel of the camera's, as the page must show it.
    static Vector2 Expected(const Vector3& world) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return PageQueries::ScreenToPage(Vector2(s.x, s.y));
    }
};

TEST_F(PlayQueriesTest, FirstLevelStartedWonAndSavedAsTheAnswersTellIt) {
    // The canvas shown at half its drawable size, as at a pixel ratio of 2.
    PageQueries::SetPageSize(Vector2(Screen::width / 2.0f, Screen::height / 2.0f));
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());
    ASSERT_TRUE(rt.RunUntil(levels::PlayerPlaced, 600));
    rt.RunFrames(90);

    Json play = Value("play");
    EXPECT_EQ(play["level"], 1);
    EXPECT_EQ(play["playerLevel"], 1);
    EXPECT_EQ(play["started"], false);
    EXPECT_EQ(play["winPanel"], false);

    // The menu's button, tapped where the answer puts it (back to screen pixels).
    const Json button = Value("button", {{"name", "startButton"}});
    ASSERT_EQ(button["found"], true);
    EXPECT_GT(button["width"].get<float>(), 0);
    EXPECT_LE(button["x"].get<float>(), Screen::width / 2.0f);
    const Vector2 tap(button["x"].get<float>() * 2, Screen::height - button["y"].get<float>() * 2);
    for (bool pressed : {true, false}) {
        rt.hooks().pollInput = [&] { Pointer::Feed(pressed, tap); };
        rt.Frame();
    }
    rt.hooks().pollInput = nullptr;
    EXPECT_EQ(Value("play")["started"], true);
    EXPECT_EQ(Value("button", {{"name", "noSuchButton"}})["found"], false);

    // Every ball where the camera puts it, in the solutions' order.
    const auto& balls = PlayerData::gameCore->balls();
    Json list = Value("balls");
    ASSERT_EQ(list.size(), balls.size());
    for (size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE("ball " + std::to_string(i));
        const Vector3 p = balls[i]->transform().position();
        const Vector2 page = Expected(p);
        EXPECT_EQ(list[i]["index"], i);
        EXPECT_NEAR(list[i]["page"]["x"].get<float>(), page.x, 1e-3);
        EXPECT_NEAR(list[i]["page"]["y"].get<float>(), page.y, 1e-3);
        EXPECT_NEAR(list[i]["world"][1].get<float>(), p.y, 1e-5);
        EXPECT_EQ(list[i]["state"],
                  balls[i]->currentState() == BallState::Sticked ? "stuck" : "free");
        EXPECT_EQ(list[i]["selected"], false);
    }
    const Json point = Value("worldToPage", {{"x", -2.15}, {"y", -2.0}});
    EXPECT_NEAR(point["x"].get<float>(), Expected(Vector3(-2.15f, -2.0f, 0)).x, 1e-3);
    EXPECT_NEAR(point["y"].get<float>(), Expected(Vector3(-2.15f, -2.0f, 0)).y, 1e-3);
    EXPECT_EQ(Json::parse(PageQueries::Ask("worldToPage", R"({"x": 1})"))["ok"], false);

    std::string error;
    std::vector<std::string> problems;
    SolutionPlayer player(
        SolutionPlayer::Parse(*rt.content().Document("solutions/Level01.json", error), problems));
    player.Attach(rt);
    // Into the first drag: the pressed ball is under the finger, and selected.
    const int pressed = player.steps()[0].ball;
    ASSERT_TRUE(rt.RunUntil([&] { return player.stepIndex() >= 2; }, 120));
    list = Value("balls");
    EXPECT_EQ(list[pressed]["state"], "held");
    EXPECT_EQ(list[pressed]["selected"], balls[pressed]->selected);
    // After its release it sticks to the wall.
    ASSERT_TRUE(rt.RunUntil([&] { return player.stepIndex() >= 5; }, 600)) << player.error();
    EXPECT_EQ(Value("balls")[pressed]["state"], "stuck");

    ASSERT_TRUE(rt.RunUntil([&] { return player.finished(); }, 60 * 60));
    ASSERT_TRUE(GameManager::isWin) << player.error();
    player.Detach();
    play = Value("play");
    EXPECT_EQ(play["won"], true);
    EXPECT_EQ(play["lost"], false);
    // The win panel comes after its delay; the progress is saved by then.
    ASSERT_TRUE(rt.RunUntil([&] { return Value("play")["winPanel"] == true; }, 240));
    EXPECT_EQ(Value("play")["playerLevel"], 2);
    EXPECT_EQ(Value("storage")["mounted"], true);
}

}  // namespace
