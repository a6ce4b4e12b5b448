// Stars from a level's coins, and the best per level in their own save
// file: kept across a restart, never lowered, a damaged file kept aside.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/storage/DataDirectory.h"
#include "progress/LevelStars.h"
#include "support/TestSupport.h"

using progress::LevelStars;

namespace {

constexpr const char* kStarsFile = "data/data.StarsData.json.json";

TEST(LevelStarsRuleTest, OneForFinishingOneForHalfTheCoinsOneForAll) {
    struct Case {
        int collected, total, stars;
    };
    const Case cases[] = {
        // Finishing alone earns one.
        {0, 2, 1},
        {0, 3, 1},
        // At least half of the coins: two (a third of three is not half).
        {1, 3, 1},
        {1, 2, 2},
        {2, 3, 2},
        {2, 4, 2},
        // All of them: three.
        {2, 2, 3},
        {3, 3, 3},
        // A level without coins has nothing to miss.
        {0, 0, 3},
        // Counts out of range read as the nearest that can be.
        {5, 3, 3},
        {-1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.collected << " of " << c.total);
        EXPECT_EQ(LevelStars::ForCoins(c.collected, c.total), c.stars);
    }
}

class LevelStarsTest : public testing_support::RuntimeTest {
protected:
    LevelStarsTest() { platform::DataDirectory::Set(data.path()); }
    ~LevelStarsTest() override { platform::DataDirectory::Reset(); }
    // What a restart of the game would read.
    void Restart() { LevelStars::Reset(); }
};

TEST_F(LevelStarsTest, TheBestIsSavedInItsOwnFileAndNeverLowered) {
    EXPECT_EQ(LevelStars::Best(1), 0) << "never won";
    EXPECT_EQ(LevelStars::Record(1, 2), 2);
    EXPECT_EQ(LevelStars::Record(3, 1), 1);
    EXPECT_EQ(LevelStars::Record(1, 1), 2) << "a worse win keeps the best";
    EXPECT_EQ(LevelStars::Record(3, 3), 3);
    Restart();
    EXPECT_EQ(LevelStars::Best(1), 2);
    EXPECT_EQ(LevelStars::Best(2), 0) << "a level between two won ones";
    EXPECT_EQ(LevelStars::Best(3), 3);
    EXPECT_EQ(LevelStars::Best(4), 0);
    EXPECT_EQ(nlohmann::json::parse(data.Read(kStarsFile)),
              nlohmann::json::parse(R"({"Data.json": {"best": [2, 0, 3]}})"));
    // The progress and wallet records have files of their own.
    EXPECT_FALSE(data.Exists("data/data.DataLevelsData.json.json"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LevelStarsTest, LevelsThatCannotBeAreRefused) {
    for (const int level : {0, -4, 2000000000}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(LevelStars::Record(level, 3), 0);
        EXPECT_EQ(LevelStars::Best(level), 0);
    }
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_FALSE(data.Exists(kStarsFile)) << "nothing to save";
    // Stars above three are kept as three.
    EXPECT_EQ(LevelStars::Record(2, 7), 3);
}

TEST_F(LevelStarsTest, ADamagedFileIsKeptAsideAndPlayGoesOn) {
    struct Case {
        const char* what;
        const char* file;
    };
    const Case cases[] = {
        {"not JSON", "{\"Data.json\": {\"best\": [3, "},
        {"a wrong type", R"({"Data.json": {"best": "three"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        std::filesystem::remove(data.path() / (std::string(kStarsFile) + ".damaged"));
        data.Write(kStarsFile, c.file);
        Restart();
        EXPECT_EQ(LevelStars::Best(1), 0);
        EXPECT_FALSE(log.Errors().empty());
        EXPECT_EQ(data.Read(std::string(kStarsFile) + ".damaged"), c.file) << "the bytes are kept";
        // The next win writes a good file.
        LevelStars::Record(1, 2);
        Restart();
        EXPECT_EQ(LevelStars::Best(1), 2);
    }
}

TEST_F(LevelStarsTest, StoredCountsOutOfRangeReadAsTheNearestThatCanBe) {
    data.Write(kStarsFile, R"({"Data.json": {"best": [9, -2, 1]}})");
    EXPECT_EQ(LevelStars::Best(1), 3);
    EXPECT_EQ(LevelStars::Best(2), 0);
    EXPECT_EQ(LevelStars::Best(3), 1);
}

}  // namespace
