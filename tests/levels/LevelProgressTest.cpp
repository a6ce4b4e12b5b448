// The player's level progress: catalogue order, the switch to random choice,
// testing mode, the save file and what a restart brings back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelsData.h"
#include "levels/TestContent.h"
#include "support/TestSupport.h"

namespace {

using testing_support::kProgressSaveFile;
using testing_support::ProgressDoc;
using testing_support::SettingsDoc;

class LevelProgressTest : public testing_support::RuntimeTest {
  protected:
    LevelProgressTest() { content.Write("scenes/Main.json", testing_support::MainSceneJson()); }

    // Writes the settings and the authored record, then starts the main scene
    // (which wakes the progress asset) over the test's data folder.
    void Start(const SettingsDoc& settings, const ProgressDoc& authored = {}) {
        content.Write("assets/GameSettings.json", testing_support::GameSettingsJson(settings));
        content.Write("assets/LevelsData.json", testing_support::LevelsDataJson(authored));
        StartRuntime("Main");
        ASSERT_NE(levels(), nullptr);
    }

    // A first run: nothing stored yet.
    void ForgetSaves() { std::filesystem::remove_all(data.path() / "data"); }

    data::LevelsData* levels() {
        return runtime().content().LoadAsset<data::LevelsData>("assets/LevelsData.json");
    }

    // The record in the save file, or null when there is none.
    nlohmann::json Saved() const {
        if (!data.Exists(kProgressSaveFile)) return nullptr;
        const nlohmann::json file = nlohmann::json::parse(data.Read(kProgressSaveFile));
        return file.value("LevelsData.json", nlohmann::json());
    }

    static nlohmann::json Record(int idLevel, int playerLevel, bool randomLevels) {
        return {{"idLevel", idLevel}, {"playerLevel", playerLevel}, {"randomLevels", randomLevels}};
    }

    void ExpectProgress(int idLevel, int playerLevel, bool randomLevels) {
        EXPECT_EQ(levels()->idLevel(), idLevel);
        EXPECT_EQ(levels()->data().idLevel, idLevel);
        EXPECT_EQ(levels()->playerLevel(), playerLevel);
        EXPECT_EQ(levels()->data().randomLevels, randomLevels);
    }
};

TEST_F(LevelProgressTest, FreshRecordPlaysTheCatalogueInOrderThenTurnsRandom) {
    // With three levels the random tail after the last one is [S, 2).
    struct Case {
        int startRandomLevel;
        std::set<int> nextAfterTheLast;
    } cases[] = {{0, {0, 1}}, {1, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("startRandomLevel " + std::to_string(c.startRandomLevel));
        ForgetSaves();
        Start({.totalLevels = 3, .startRandomLevel = c.startRandomLevel});

        ExpectProgress(0, 1, false);
        EXPECT_EQ(levels()->nextID, 1);
        EXPECT_EQ(Saved(), nullptr) << "nothing is written before the first win";

        levels()->OnWin();
        ExpectProgress(1, 2, false);
        EXPECT_EQ(levels()->nextID, 2);
        EXPECT_EQ(Saved(), Record(1, 2, false));

        levels()->OnWin();
        ExpectProgress(2, 3, true);
        EXPECT_TRUE(c.nextAfterTheLast.contains(levels()->nextID)) << levels()->nextID;
        EXPECT_EQ(Saved(), Record(2, 3, true));

        // Random from now on, and never the level just played.
        const int next = levels()->nextID;
        levels()->OnWin();
        ExpectProgress(next, 4, true);
        EXPECT_NE(levels()->nextID, next);
        EXPECT_GE(levels()->nextID, 0);
        EXPECT_LT(levels()->nextID, 3);
        EXPECT_EQ(Saved(), Record(next, 4, true));
    }
}

TEST_F(LevelProgressTest, FewerThanTwoLevelsAlwaysChooseTheFirst) {
    for (int total : {0, 1}) {
        SCOPED_TRACE("totalLevels " + std::to_string(total));
        ForgetSaves();
        Start({.totalLevels = total});
        // The only catalogue entry is the last one: random choice at once.
        EXPECT_EQ(levels()->nextID, 0);
        EXPECT_TRUE(levels()->data().randomLevels);
        for (int last : {-1, 0, 1, 7})
            EXPECT_EQ(levels()->gameSettings()->GetRandomLevelID(last), 0);
        levels()->OnWin();
        ExpectProgress(0, 2, true);
        EXPECT_EQ(levels()->nextID, 0);
    }
}

TEST_F(LevelProgressTest, ALossChangesNothingAndWritesNothing) {
    Start({.totalLevels = 5}, {.idLevel = 2, .playerLevel = 6});
    ASSERT_EQ(levels()->nextID, 3);
    GameManager* gm = PlayerData::gameManager.get();
    ASSERT_NE(gm, nullptr);
    gm->StartGame();
    gm->MakeLost();
    ASSERT_TRUE(GameManager::isLost);
    ExpectProgress(2, 6, false);
    EXPECT_EQ(levels()->nextID, 3);
    EXPECT_FALSE(data.Exists(kProgressSaveFile));
}

TEST_F(LevelProgressTest, TestingModePlaysTheTestLevelWhileProgressMovesOn) {
    struct Case {
        bool testing;
        int currentLevel;
    } cases[] = {{false, 1}, {true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testing ? "testing mode" : "normal play");
        ForgetSaves();
        Start({.totalLevels = 6, .isTestingMode = c.testing, .indexTestLevel = 4},
              {.idLevel = 1, .playerLevel = 2});
        EXPECT_EQ(levels()->idLevel(), c.currentLevel);
        EXPECT_EQ(levels()->GetIDLevel(), c.currentLevel);
        EXPECT_EQ(levels()->nextID, 2);

        levels()->OnWin();
        EXPECT_EQ(levels()->idLevel(), c.testing ? 4 : 2);
        EXPECT_EQ(levels()->data().idLevel, 2);
        EXPECT_EQ(levels()->playerLevel(), 3);
        EXPECT_EQ(levels()->nextID, 3);
        EXPECT_EQ(Saved(), Record(2, 3, false));
    }
}

TEST_F(LevelProgressTest, ARestartRestoresTheSavedProgress) {
    const SettingsDoc settings{.totalLevels = 3};
    Start(settings);
    levels()->OnWin();

    StopRuntime();
    Start(settings);
    ExpectProgress(1, 2, false);
    EXPECT_EQ(levels()->nextID, 2);

    levels()->OnWin();
    StopRuntime();
    Start(settings);
    ExpectProgress(2, 3, true);
    // Chosen again at wake, still from the random tail and never the current level.
    EXPECT_GE(levels()->nextID, 0);
    EXPECT_LT(levels()->nextID, 2);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(LevelProgressTest, ResetDataChangesOnlyMemory) {
    Start({.totalLevels = 5}, {.idLevel = 3, .playerLevel = 8, .randomLevels = true});
    levels()->OnWin();
    const nlohmann::json saved = Saved();
    ASSERT_NE(saved, nullptr);
    levels()->ResetData();
    ExpectProgress(0, 1, false);
    EXPECT_EQ(Saved(), saved);

    // Lost at the end of the run: the next one reads the saved record.
    StopRuntime();
    Start({.totalLevels = 5}, {.idLevel = 3, .playerLevel = 8, .randomLevels = true});
    EXPECT_EQ(levels()->playerLevel(), 9);
}

TEST_F(LevelProgressTest, ADamagedSaveFileFallsBackToTheAuthoredRecord) {
    struct Case {
        const char* name;
        const char* file;
        int idLevel, playerLevel;  // what the start plays
    } cases[] = {
        // Nothing in the file can be used.
        {"not JSON", "{\"LevelsData.json\": {\"idLevel\": 4,", 1, 2},
        {"not an object", "[1, 2, 3]", 1, 2},
        {"record not an object", R"({"LevelsData.json": 7})", 1, 2},
        {"empty file", "", 1, 2},
        {"a number beyond a double", R"({"LevelsData.json": {"idLevel": 1e400, "playerLevel": 9}})", 1, 2},
        // The fields that can be used are kept.
        {"wrong field type", R"({"LevelsData.json": {"idLevel": "four", "playerLevel": 9}})", 1, 9},
        {"idLevel past int", R"({"LevelsData.json": {"idLevel": 2147483648, "playerLevel": 9}})", 1, 9},
        // Indexes outside the catalogue are refused where they are read.
        {"negative level", R"({"LevelsData.json": {"idLevel": -5, "playerLevel": -3, "randomLevels": false}})", 1, 2},
        {"level past the catalogue", R"({"LevelsData.json": {"idLevel": 3, "playerLevel": 4}})", 1, 4},
        {"player level 0", R"({"LevelsData.json": {"idLevel": 2, "playerLevel": 0}})", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetSaves();
        data.Write(kProgressSaveFile, c.file);
        log.Clear();
        Start({.totalLevels = 3}, {.idLevel = 1, .playerLevel = 2});

        ExpectProgress(c.idLevel, c.playerLevel, c.idLevel == 2);
        if (c.idLevel == 1) {
            EXPECT_EQ(levels()->nextID, 2);
        }
        EXPECT_GE(levels()->nextID, 0);
        EXPECT_LT(levels()->nextID, 3);
        EXPECT_FALSE(log.Errors().empty());
        EXPECT_TRUE(log.Contains("data.DataLevelsData.json.json", true));
        EXPECT_EQ(data.Read(std::string(kProgressSaveFile) + ".damaged"), c.file) << "the bytes are kept";

        // Play goes on and the next win writes a good file.
        const int next = levels()->nextID;
        levels()->OnWin();
        // Either way the catalogue's last entry has been reached: random from now on.
        EXPECT_EQ(Saved(), Record(next, c.playerLevel + 1, true));
    }
}

TEST_F(LevelProgressTest, ASaveOfALaterBuildKeepsItsProgressAndItsFields) {
    data.Write(kProgressSaveFile, R"({"LevelsData.json": {"idLevel": 2, "playerLevel": 5, "coins": 7}})");
    Start({.totalLevels = 4});
    ExpectProgress(2, 5, false);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    levels()->OnWin();
    nlohmann::json expected = Record(3, 6, true);
    expected["coins"] = 7;
    EXPECT_EQ(Saved(), expected);
}

TEST_F(LevelProgressTest, ThePlayerLevelStopsAtTheLargestNumber) {
    data.Write(kProgressSaveFile, R"({"LevelsData.json": {"idLevel": 0, "playerLevel": 2147483647}})");
    Start({.totalLevels = 4});
    levels()->OnWin();
    EXPECT_EQ(levels()->playerLevel(), 2147483647);
}

}  // namespace
