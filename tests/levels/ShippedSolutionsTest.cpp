// Every shipped level is won by its solution (and lost by those that expect
// a loss), played from a fresh save through the real scenes (the same check
// as `gloop verify-levels`).

#include <algorithm>

#include <nlohmann/json.hpp>

#include "levels/VerifyLevels.h"
#include "support/TestSupport.h"

namespace {

TEST(ShippedSolutionsTest, EveryLevelIsWon) {
    const auto verdicts = levels::VerifyAllLevels(GLOOP_TEST_CONTENT_DIR);
    ASSERT_FALSE(verdicts.empty());
    for (const auto& v : verdicts)
        EXPECT_TRUE(v.passed()) << v.solution << ": " << v.why << v.savedWrong;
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

namespace {

TEST(ShippedSolutionsTest, Level14IsNotWonWithoutTheCrateForItsFloorPlate) {
    // The key waits behind bars that only the plate lifts, and only a crate
    // presses the plate: without the crate the shipped solution, which sets
    // it on the plate, cannot reach the key, so the door stays shut.
    testing_support::TempDir dir;
    const std::filesystem::path content = dir.path() / "content";
    std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content,
                          std::filesystem::copy_options::recursive);
    nlohmann::json level = nlohmann::json::parse(dir.Read("content/templates/levels/Level14.json"));
    auto& objects = level["objects"];
    const size_t placed = objects.size();
    objects.erase(
        std::remove_if(objects.begin(), objects.end(),
                       [](const nlohmann::json& o) { return o.value("id", "") == "crate"; }),
        objects.end());
    ASSERT_EQ(objects.size(), placed - 1) << "the level places one crate";
    dir.Write("content/templates/levels/Level14.json", level.dump(1));

    const nlohmann::json catalogue =
        nlohmann::json::parse(dir.Read("content/assets/LoaderManager.json"));
    const auto& entries = catalogue["_levels"];
    const auto entry = std::find(entries.begin(), entries.end(),
                                 nlohmann::json{{"asset", "assets/levels/Level14.json"}});
    ASSERT_NE(entry, entries.end());
    const auto v = levels::VerifyLevel(content, static_cast<int>(entry - entries.begin()));
    EXPECT_EQ(v.name, "Level14");
    EXPECT_FALSE(v.won) << "won without pressing the plate";
    EXPECT_EQ(v.coins, 0) << "the doorway's coin is past the door";
    platform::StaticState::ResetAll();
}

}  // namespace
