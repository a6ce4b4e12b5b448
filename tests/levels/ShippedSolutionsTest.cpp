// Every shipped level is won by its solution, played from a fresh save
// through the real scenes (the same check as `gloop verify-levels`).

#include "levels/VerifyLevels.h"
#include "support/TestSupport.h"

namespace {

TEST(ShippedSolutionsTest, EveryLevelIsWon) {
    const auto verdicts = levels::VerifyAllLevels(GLOOP_TEST_CONTENT_DIR);
    ASSERT_FALSE(verdicts.empty());
    for (const auto& v : verdicts)
        EXPECT_TRUE(v.passed()) << v.name << ": " << v.why << v.savedWrong;
    platform::StaticState::ResetAll();
}

TEST(ShippedSolutionsTest, AMissingSolutionIsReportedNotWon) {
    testing_support::TempDir dir;
    const std::filesystem::path content = dir.path() / "content";
    std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "solutions" / "Level01.json");
    platform::Log::Capture log;
    const auto v = levels::VerifyLevel(content, 0);
    EXPECT_FALSE(v.won);
    EXPECT_NE(v.why.find("solutions/Level01.json"), std::string::npos) << v.why;
    platform::StaticState::ResetAll();
}

}  // namespace

namespace {

TEST(ShippedSolutionsTest, OneLevelCanBePlayedAloneByName) {
    struct Case {
        const char* level;
        int exitCode;
    } cases[] = {{"Level02", 0}, {"Level99", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        levels::VerifyOptions options;
        options.level = c.level;
        EXPECT_EQ(levels::RunVerifyLevels(GLOOP_TEST_CONTENT_DIR, options), c.exitCode);
    }
    platform::StaticState::ResetAll();
}

}  // namespace
