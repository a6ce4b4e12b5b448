// Solutions that expect a loss, as verify-levels plays them: a level lost as
// expected passes; one won instead, one that loses without expecting it and
// one that waits for a loss that never comes fail, each saying why. A level's
// further solutions are solutions/<level>-<what>.json.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "TestContent.h"
#include "levels/VerifyLevels.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class ExpectedLossTest : public ::testing::Test {
protected:
    // A copy of the shipped content whose catalogue is HazardPit alone,
    // with its winning solution.
    void SetUp() override {
        fs::copy(GLOOP_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
        nlohmann::json loader =
            nlohmann::json::parse(dir.Read("content/assets/LoaderManager.json"));
        loader["_levels"] = {{{"asset", "assets/levels/HazardPit.json"}}};
        dir.Write("content/assets/LoaderManager.json", loader.dump());
        dir.Write("content/assets/levels/HazardPit.json", testing_support::kHazardPitInfo);
        dir.Write("content/templates/levels/HazardPit.json", testing_support::kHazardPitLevel);
        Solution("HazardPit", testing_support::CoinRunSolutionJson());
    }
    void TearDown() override { platform::StaticState::ResetAll(); }
    void Solution(const std::string& name, const std::string& steps) {
        dir.Write("content/solutions/" + name + ".json", steps);
    }
    // The climb to the finish, waiting for a loss at the end.
    static std::string ClimbExpectingALoss() {
        std::string s = testing_support::CoinRunSolutionJson();
        s.replace(s.find(R"("wait": "won")"), 13, R"("wait": "lost")");
        return s;
    }

    testing_support::TempDir dir;
    const fs::path content = dir.path() / "content";
    platform::Log::Capture log;
};

TEST_F(ExpectedLossTest, ALossPassesOnlyWhereTheSolutionExpectsIt) {
    struct Case {
        const char* what;
        std::string steps;
        bool expectsLoss, won, lost, passed;
        const char* why;  // found in the reason given; "" when passed
    };
    const Case cases[] = {
        // The body dropped onto the hazard, and the solution waits for that.
        {"lost as expected", testing_support::HazardPitDropJson("lost"), true, false, true, true,
         ""},
        // The same play waiting for a win: the loss ends it at once.
        {"lost unexpectedly", testing_support::HazardPitDropJson("won"), false, false, true, false,
         "the level was lost"},
        {"won, expecting a loss", ClimbExpectingALoss(), true, true, false, false,
         "won, but the solution expects a loss"},
        {"nothing happens", R"({"steps": [{"wait": 0.5}, {"wait": "lost", "timeout": 1}]})", true,
         false, false, false, "step 2: the level was not lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Solution("HazardPit-case", c.steps);
        const levels::LevelVerdict v = levels::VerifyLevel(content, 0, 1, "HazardPit-case");
        EXPECT_EQ(v.name, "HazardPit");
        EXPECT_EQ(v.solution, "HazardPit-case");
        EXPECT_EQ(v.expectsLoss, c.expectsLoss);
        EXPECT_EQ(v.won, c.won);
        EXPECT_EQ(v.lost, c.lost);
        EXPECT_EQ(v.passed(), c.passed) << v.why << v.savedWrong;
        if (*c.why)
            EXPECT_NE(v.why.find(c.why), std::string::npos) << v.why;
        else
            EXPECT_EQ(v.why, "");
    }
}

TEST_F(ExpectedLossTest, VerifyLevelsPlaysEverySolutionOfALevelAndSaysHowEachEnded) {
    Solution("HazardPit-pit", testing_support::HazardPitDropJson("lost"));
    struct Case {
        const char* what;
        const char* extra;  // one more solution, if any
        int exitCode;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a win and a loss",
         "",
         0,
         {"HazardPit: won in ", "HazardPit-pit: lost as expected in ",
          "1 levels, 0 not won, 1 lost as expected;"}},
        {"and a loss that is a win",
         "HazardPit-won",
         1,
         {"HazardPit-pit: lost as expected in ",
          "HazardPit-won: NOT lost (won, but the solution expects a loss)",
          "1 levels, 0 not won, 1 lost as expected, 1 not lost as expected;"}},
        // The catalogue is there to be won.
        {"and the level's own expecting a loss",
         "HazardPit",
         1,
         {"HazardPit: NOT won (solutions/HazardPit.json: a level's own solution must win it",
          "1 levels, 1 not won, 1 lost as expected, 1 not lost as expected;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.extra) Solution(c.extra, ClimbExpectingALoss());
        levels::VerifyOptions options;
        options.level = "HazardPit";
        testing::internal::CaptureStdout();
        const int exitCode = levels::RunVerifyLevels(content, options);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(exitCode, c.exitCode) << out;
        for (const std::string& line : c.said)
            EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
    }
}

TEST_F(ExpectedLossTest, ALevelsSolutionsAreItsOwnThenItsNamedOnesInOrder) {
    for (const char* file : {"HazardPit-b.json", "HazardPit-a.json", "HazardPitX.json",
                             "HazardPit-.json", "HazardPit-c.txt", "Other-a.json"})
        dir.Write(std::string("content/solutions/") + file, "{}");
    EXPECT_EQ(levels::SolutionNames(content, "HazardPit"),
              (std::vector<std::string>{"HazardPit", "HazardPit-a", "HazardPit-b"}));
    // The level's own is named even without its file: its play says so.
    fs::remove(content / "solutions/HazardPit.json");
    EXPECT_EQ(levels::SolutionNames(content, "HazardPit").front(), "HazardPit");
}

}  // namespace
