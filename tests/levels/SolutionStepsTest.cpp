// Solution steps as written in content/solutions: what each one reads as,
// and the presses that find nothing to press.

#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "support/TestSupport.h"

namespace {

using Kind = SolutionPlayer::Step::Kind;

// Each case is wrapped as the only entry of a "steps" array, so Parse sees a whole document. A
// step that names no ball reads as ball 0 without the hand flag, which is why a press on claw 0
// can be told from a press on ball 0 by `hand` alone.
TEST(SolutionStepsTest, EachStepReadsAsItsKind) {
    struct Case {
        const char* step;
        Kind kind;
        int ball;
        bool hand;
    } cases[] = {
        // Presses: a player's ball by index, or the ball of the level's n-th claw.
        {R"({"press": 2})", Kind::Press, 2, false},
        {R"({"pressHand": 0})", Kind::Press, 0, true},
        {R"({"pressHand": 1})", Kind::Press, 1, true},
        // The rest.
        {R"({"drag": [1, -2], "seconds": 0.3})", Kind::Drag, 0, false},
        {R"({"release": true})", Kind::Release, 0, false},
        {R"({"wait": "stuck", "ball": 3})", Kind::WaitStuck, 3, false},
        {R"({"wait": "won"})", Kind::WaitWon, 0, false},
        {R"({"wait": "lost", "timeout": 3})", Kind::WaitLost, 0, false},
        {R"({"wait": 0.5})", Kind::WaitSeconds, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<std::string> problems;
        const auto steps = SolutionPlayer::Parse(
            platform::Json::parse(std::string(R"({"steps": [)") + c.step + "]}"), problems);
        // The streamed part runs only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        // An ASSERT, because steps[0] is read right below.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, c.kind);
        EXPECT_EQ(steps[0].ball, c.ball);
        EXPECT_EQ(steps[0].hand, c.hand);
    }
}

TEST(SolutionStepsTest, AClawNumberThatIsNoWholeNumberIsReported) {
    // Two ways to be wrong: text is no number at all, while 1.5 is a number and must not be
    // quietly cut down to claw 1.
    for (const char* step : {R"({"pressHand": "claw"})", R"({"pressHand": 1.5})"}) {
        SCOPED_TRACE(step);
        std::vector<std::string> problems;
        SolutionPlayer::Parse(platform::Json::parse(std::string(R"({"steps": [)") + step + "]}"),
                              problems);
        ASSERT_EQ(problems.size(), 1u);
        // The problem names the place by path, with steps counted from 0.
        EXPECT_NE(problems[0].find("steps[0].pressHand"), std::string::npos) << problems[0];
    }
}

TEST(SolutionStepsTest, ASolutionWaitsForTheWinOrForTheLossNotBoth) {
    struct Case {
        const char* steps;
        bool expectsLoss;
        // The third case has problems and still expects a loss: one wait for "lost" is enough,
        // whatever else was reported.
        const char* problem;  // found in the one problem; "" for none
    } cases[] = {
        {R"([{"wait": "won"}])", false, ""},
        {R"([{"wait": 1}, {"wait": "lost"}])", true, ""},
        {R"([{"wait": "won"}, {"wait": "lost"}])", true, "not both"},
        {R"([{"wait": "gone"}])", false, R"(expected seconds, "stuck", "won" or "lost")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        std::vector<std::string> problems;
        // The case holds the whole array here, so only the outer object is put around it.
        const auto steps = SolutionPlayer::Parse(
            platform::Json::parse(std::string(R"({"steps": )") + c.steps + "}"), problems);
        // Checked for the faulty solutions too, so Parse has to return usable steps along with its
        // problems.
        EXPECT_EQ(SolutionPlayer::ExpectsLoss(steps), c.expectsLoss);
        if (*c.problem == 0) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

TEST(SolutionStepsTest, APressOnAClawTheLevelDoesNotHaveFailsThePlay) {
    // The first level has no claw; a press on one stops the play and says why.
    testing_support::TempDir dir;
    const std::filesystem::path content = dir.path() / "content";
    // The level is played from a copy, as its solution is overwritten below and the shared content
    // must stay as it is. Without `recursive` the subfolders would be left out.
    std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content,
                          std::filesystem::copy_options::recursive);
    dir.Write("content/solutions/Level01.json",
              R"({"steps": [{"wait": 0.2}, {"pressHand": 0}, {"wait": 1}]})");
    platform::Log::Capture log;
    const levels::LevelVerdict v = levels::VerifyLevel(content, 0);
    EXPECT_FALSE(v.won);
    // This solution has no winning moves, so not winning proves little; the reason is what shows
    // that the press ended the play. Steps count from 1 here: the press is the second entry, hence
    // "step 2", where Parse would say steps[1].
    EXPECT_NE(v.why.find("step 2: there is no manipulator hand 0"), std::string::npos) << v.why;
    platform::StaticState::ResetAll();
}

}  // namespace
