// Content changed on disk while the game runs: a good level file restarts
// the level from the new file as a retry would; a bad one keeps the level
// being played, logs its problems once and shows them over the game until a
// good version is saved.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "levels/GameLevel.h"
#include "levels/GameSettings.h"
#include "levels/LevelsManager.h"
#include "platform/app/HotReload.h"
#include "platform/core/JsonRead.h"
#include "platform/ui/Gui.h"
#include "support/ShippedPlay.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using core::level::GameLevel;
using core::level::LevelsManager;
using platform::HotReload;
using platform::Json;

constexpr const char* kLevel = "templates/levels/Level01.json";
// Frames enough for a look at the folder and the scene load after it.
constexpr int kReloadFrames = 30;

class HotReloadTest : public testing_support::RuntimeTest {
protected:
    HotReloadTest() {
        fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        original = Json::parse(content.Read(kLevel));
    }

    // Saved the way an editor saves: a temporary file renamed over the old.
    void Save(const std::string& path, const std::string& text) {
        const fs::path file = content.path() / path;
        std::ofstream(file.string() + ".tmp", std::ios::binary) << text;
        fs::rename(file.string() + ".tmp", file);
    }
    // The shipped level with its first wall at height `y`.
    std::string LevelWithWallAt(float y) const {
        Json level = original;
        for (Json& o : level["objects"])
            if (o["id"] == "wall0") o["position"][1] = y;
        return level.dump(1);
    }

    // The shipped game from a fresh save, standing in level 1.
    HotReload* Play() {
        platform::Runtime& rt = StartRuntime();
        EXPECT_TRUE(rt.Start());
        HotReload* hot = HotReload::Install(rt);
        EXPECT_TRUE(rt.RunUntil(testing_support::Placed, 600));
        return hot;
    }
    // Frames until the hot reload restarted or its problems changed.
    void RunUntilHandled(HotReload* hot) {
        const int before = hot->restarts();
        const std::vector<std::string> problems = hot->problems();
        runtime().RunUntil([&] { return hot->restarts() != before || hot->problems() != problems; },
                           kReloadFrames);
    }
    static float WallHeight() {
        const GameLevel* level = LevelsManager::currentLevel();
        const platform::Transform* wall = level ? level->transform().Find("wall0") : nullptr;
        return wall ? wall->localPosition().y : NAN;
    }
    // The panel over the game shows `text` (its lines broken to fit).
    static bool Shown(const std::string& text) {
        for (const platform::Gui::Command& c : platform::Gui::LastPass()) {
            std::string shown = c.text;
            std::erase(shown, '\n');
            if (shown.find(text) != std::string::npos) return true;
        }
        return false;
    }

    Json original;
};

TEST_F(HotReloadTest, AGoodLevelFileRestartsTheLevelFromIt) {
    HotReload* hot = Play();
    const GameLevel* before = LevelsManager::currentLevel();
    ASSERT_NE(before, nullptr);
    EXPECT_FLOAT_EQ(WallHeight(), -4.25f);
    const int id = before->GetInstanceID();

    Save(kLevel, LevelWithWallAt(-3.5f));
    RunUntilHandled(hot);
    EXPECT_EQ(hot->restarts(), 1);
    EXPECT_EQ(hot->problems(), std::vector<std::string>{});
    ASSERT_TRUE(runtime().RunUntil(testing_support::Placed, 600));
    // Built again from the new file, the same level of the catalogue.
    EXPECT_NE(LevelsManager::currentLevel()->GetInstanceID(), id);
    EXPECT_EQ(testing_support::CurrentId(), 1);
    EXPECT_FLOAT_EQ(WallHeight(), -3.5f);
    EXPECT_TRUE(log.Contains("Reloaded templates/levels/Level01.json", false));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(HotReloadTest, ABadFileKeepsTheLevelAndShowsWhyUntilFixed) {
    struct Case {
        const char* what;
        std::string text;
        std::string problem;  // the start of the line shown and logged
    };
    Json badField = original;
    badField["objects"][0]["components"][0]["_levelSize"] = "five";
    const Case cases[] = {
        {"not JSON", R"({"objects": [{"id": "level",)",
         "templates/levels/Level01.json: not valid JSON: "},
        {"valid JSON, a field of the wrong type", badField.dump(1),
         "templates/levels/Level01.json: level: core.level.GameLevel._levelSize: expected a "
         "number"},
    };
    HotReload* hot = Play();
    float height = -4.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int restarts = hot->restarts();
        const int level = LevelsManager::currentLevel()->GetInstanceID();
        log.Clear();

        Save(kLevel, c.text);
        RunUntilHandled(hot);
        ASSERT_EQ(hot->problems().size(), 1u);
        EXPECT_TRUE(hot->problems()[0].starts_with(c.problem)) << hot->problems()[0];
        // Nothing restarted: the same level goes on being played.
        runtime().RunFrames(kReloadFrames);
        EXPECT_EQ(hot->restarts(), restarts);
        EXPECT_EQ(LevelsManager::currentLevel()->GetInstanceID(), level);
        EXPECT_TRUE(testing_support::Placed());
        EXPECT_FLOAT_EQ(WallHeight(), height);
        EXPECT_TRUE(Shown(hot->problems()[0]));
        // Logged once, however many frames it stays bad.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(hot->problems()[0]), std::string::npos) << log.Errors()[0];

        // A good version reloads and clears the panel.
        height += 0.25f;
        Save(kLevel, LevelWithWallAt(height));
        RunUntilHandled(hot);
        EXPECT_EQ(hot->restarts(), restarts + 1);
        EXPECT_EQ(hot->problems(), std::vector<std::string>{});
        ASSERT_TRUE(runtime().RunUntil(testing_support::Placed, 600));
        EXPECT_FLOAT_EQ(WallHeight(), height);
        runtime().RunFrames(1);
        EXPECT_FALSE(Shown(c.problem));
    }
}

// A data asset is read again into the object the game already holds.
TEST_F(HotReloadTest, ADataAssetIsReadAgainInPlace) {
    const std::string file = "assets/GameSettings.json";
    const Json shipped = Json::parse(content.Read(file));
    const auto with = [&](const char* field, const Json& value) {
        Json j = shipped;
        j[field] = value;
        return j.dump(2);
    };
    struct Case {
        const char* what;
        std::string text;
        std::string problem;  // empty: good, restarted with the new delay
        float delay;          // what the settings hold afterwards
    };
    const Case cases[] = {
        {"a new delay", with("timeAndShowWinLosePanel", 2.5), "", 2.5f},
        // The loader's checks: the type, then each field's reading.
        {"an unknown type", with("type", "Nope"),
         "assets/GameSettings.json: \"Nope\" is not a known data asset type", 2.5f},
        {"a field of the wrong type", with("timeAndShowWinLosePanel", "slow"),
         "assets/GameSettings.json: GameSettings: timeAndShowWinLosePanel: expected a number",
         2.5f},
        // The asset's own Validate.
        {"a negative delay", with("timeAndShowWinLosePanel", -1),
         "assets/GameSettings.json: GameSettings: timeAndShowWinLosePanel: must not be negative",
         2.5f},
        {"fixed", with("timeAndShowWinLosePanel", 0.5), "", 0.5f},
    };
    HotReload* hot = Play();
    GameSettings* settings = LevelsManager::gameSettings();
    ASSERT_NE(settings, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int restarts = hot->restarts();
        Save(file, c.text);
        RunUntilHandled(hot);
        if (c.problem.empty()) {
            EXPECT_EQ(hot->restarts(), restarts + 1);
            EXPECT_EQ(hot->problems(), std::vector<std::string>{});
            ASSERT_TRUE(runtime().RunUntil(testing_support::Placed, 600));
        } else {
            EXPECT_EQ(hot->restarts(), restarts);
            EXPECT_EQ(hot->problems(), std::vector<std::string>{c.problem});
        }
        EXPECT_EQ(LevelsManager::gameSettings(), settings);
        EXPECT_FLOAT_EQ(settings->timeAndShowWinLosePanel, c.delay);
    }
}

// A changed device is checked where it is placed: a gate without its moving
// part is a good template alone, but the levels whose buttons move that part
// no longer check clean, so nothing is swapped until it is put back.
TEST_F(HotReloadTest, AChangedDeviceIsCheckedInTheLevelsThatPlaceIt) {
    const std::string file = "templates/devices/Gate.json";
    const std::string shipped = content.Read(file);
    Json gate = Json::parse(shipped);
    size_t removed = 0;
    for (Json& o : gate["objects"]) {
        Json kept = Json::array();
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "Obstacles.MovingOstacle")
                ++removed;
            else
                kept.push_back(c);
        if (o.contains("components")) o["components"] = kept;
    }
    ASSERT_EQ(removed, 1u);
    HotReload* hot = Play();
    // Read by the game, as a level with a gate would have.
    std::string error;
    ASSERT_NE(platform::Content::Get().LoadTemplate(file, error), nullptr) << error;
    const int restarts = hot->restarts();
    Save(file, gate.dump(2));
    RunUntilHandled(hot);
    EXPECT_EQ(hot->restarts(), restarts);
    ASSERT_FALSE(hot->problems().empty());
    bool named = false;
    for (const std::string& line : hot->problems()) {
        EXPECT_NE(line.find("(with the changed " + file + ")"), std::string::npos) << line;
        named = named || line.starts_with("templates/levels/Level16.json");
    }
    EXPECT_TRUE(named) << ::testing::PrintToString(hot->problems());
    // The content still holds the gate it had.
    const auto held = platform::Content::Get().Held(file);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, Json::parse(shipped));

    Save(file, shipped);
    RunUntilHandled(hot);
    EXPECT_EQ(hot->problems(), std::vector<std::string>{});
    EXPECT_EQ(hot->restarts(), restarts + 1);
}

// Checking a changed catalogue sets nothing in the running game: one that is
// refused (it no longer matches the settings' level count) leaves the count
// as it was.
TEST_F(HotReloadTest, ARefusedCatalogueLeavesTheRunningSettingsAlone) {
    const std::string file = "assets/LoaderManager.json";
    const std::string shipped = content.Read(file);
    Json shorter = Json::parse(shipped);
    shorter["_levels"].erase(shorter["_levels"].size() - 1);
    HotReload* hot = Play();
    GameSettings* settings = LevelsManager::gameSettings();
    ASSERT_NE(settings, nullptr);
    const int total = settings->totalLevels;
    ASSERT_EQ(total, static_cast<int>(shorter["_levels"].size()) + 1);

    const int restarts = hot->restarts();
    Save(file, shorter.dump(2));
    RunUntilHandled(hot);
    ASSERT_EQ(hot->problems().size(), 1u);
    EXPECT_NE(hot->problems()[0].find("the catalogue has " + std::to_string(total - 1)),
              std::string::npos)
        << hot->problems()[0];
    EXPECT_EQ(hot->restarts(), restarts);
    EXPECT_EQ(settings->totalLevels, total);
}

// Without a level being played, the scene itself is loaded again.
class HotReloadSceneTest : public testing_support::RuntimeTest {
protected:
    bool HasRoot(const std::string& name) {
        for (const platform::Transform* t : runtime().world().roots())
            if (t->gameObject()->name == name) return true;
        return false;
    }
};

TEST_F(HotReloadSceneTest, AChangedSceneIsLoadedAgain) {
    content.Write("scenes/Main.json", R"({"objects": [{"id": "first"}]})");
    platform::Runtime& rt = StartRuntime("Main");
    HotReload* hot = HotReload::Install(rt);
    rt.RunFrames(2);
    ASSERT_TRUE(HasRoot("first"));

    std::ofstream(content.path() / "scenes/Main.json") << R"({"objects": [{"id": "second"}]})";
    rt.RunUntil([&] { return hot->restarts() == 1; }, kReloadFrames);
    rt.RunFrames(2);
    EXPECT_EQ(rt.scenes().activeName(), "Main");
    EXPECT_FALSE(HasRoot("first"));
    EXPECT_TRUE(HasRoot("second"));
    // The watcher stays with the game across the load.
    EXPECT_EQ(HotReload::Current(), hot);
}

// The editor saves levels itself: its own saves are taken as known, and it
// may take changes over instead of the restart.
TEST_F(HotReloadSceneTest, AWriterCanTakeChangesOver) {
    content.Write("scenes/Main.json", R"({"objects": [{"id": "first"}]})");
    platform::Runtime& rt = StartRuntime("Main");
    HotReload* hot = HotReload::Install(rt);
    std::vector<platform::ContentChange> seen;
    hot->onChanges.Add(hot, [&](const std::vector<platform::ContentChange>& c) {
        seen.insert(seen.end(), c.begin(), c.end());
    });
    rt.RunFrames(2);

    // Its own save: nothing seen, nothing restarted.
    content.Write("scenes/Main.json", R"({"objects": [{"id": "savedByTheEditor"}]})");
    hot->watcher().Accept("scenes/Main.json");
    rt.RunFrames(kReloadFrames);
    EXPECT_EQ(seen, std::vector<platform::ContentChange>{});
    EXPECT_EQ(hot->restarts(), 0);

    // Someone else's change, taken over: seen, and left to the taker.
    hot->restartOnChange = false;
    content.Write("scenes/Main.json", R"({"objects": [{"id": "theirs"}]})");
    rt.RunFrames(kReloadFrames);
    EXPECT_EQ(seen, (std::vector<platform::ContentChange>{
                        {"scenes/Main.json", platform::ContentChange::Kind::Written}}));
    EXPECT_EQ(hot->restarts(), 0);
    EXPECT_TRUE(HasRoot("first"));
}

}  // namespace
