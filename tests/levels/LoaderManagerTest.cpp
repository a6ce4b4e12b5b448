// The loader: the current level one slot out, the next-level preview two
// slots out, indexes outside the catalogue, and the catalogue count check.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "levels/LoaderManager.h"
#include "levels/TestContent.h"
#include "platform/core/World.h"
#include "platform/scene/Validation.h"
#include "support/TestSupport.h"

namespace {

using core::loading::LoaderManager;
using testing_support::ProgressDoc;
using testing_support::SettingsDoc;

// Array order is catalogue order, so index 0 is LevelA.
const char* const kLevelNames[] = {"LevelA", "LevelB", "LevelC"};

// The constructor writes the parts shared by the tests, the templates, level assets and loader,
// while Start writes the settings and progress that vary from case to case.
class LoaderManagerTest : public testing_support::RuntimeTest {
  protected:
    // A catalogue of three levels, each a root with one child.
    LoaderManagerTest() {
        // Collects the catalogue entries as JSON references, with a comma before all but the
        // first.
        std::string levels;
        for (int i = 0; i < 3; ++i) {
            const std::string name = kLevelNames[i];
            // The raw strings are closed and reopened around the name. The floor sits at y = -4
            // under the root, which lets a test check that the inner pose survives placing.
            content.Write("templates/levels/" + name + ".json", R"({"objects": [
                {"id": "root", "name": ")" + name + R"("},
                {"id": "floor", "parent": "root", "position": [0, -4, 0]}]})");
            // The identity counts from 1 while the catalogue index counts from 0, so LevelB has
            // index 1 and _idLevel 2.
            content.Write("assets/levels/" + name + ".json",
                          R"({"type": "LevelInfoSO", "_idLevel": )" + std::to_string(i + 1) +
                              R"(, "_levelPrefab": {"template": "templates/levels/)" + name +
                              R"(.json"}})");
            levels +=
                std::string(i ? ", " : "") + R"({"asset": "assets/levels/)" + name + R"(.json"})";
        }
        WriteLoader(levels);
    }

    // Kept apart from the constructor so that a test can replace the catalogue before Start. An
    // empty string gives an empty _levels array.
    void WriteLoader(const std::string& levels) {
        content.Write("assets/LoaderManager.json", R"({"type": "core.loading.LoaderManager",
            "_settings": {"asset": "assets/GameSettings.json"},
            "_levelsData": {"asset": "assets/LevelsData.json"},
            "_levels": [)" + levels + "]}");
    }

    // Starts without a scene, so the world has no roots until LoadLevel places some. Both files
    // are rewritten on every call, so a value repaired in memory by one case does not reach the
    // next. Take the loader again from each Start.
    LoaderManager* Start(const SettingsDoc& settings, const ProgressDoc& progress = {}) {
        content.Write("assets/GameSettings.json", testing_support::GameSettingsJson(settings));
        content.Write("assets/LevelsData.json", testing_support::LevelsDataJson(progress));
        StartRuntime();
        return runtime().content().LoadAsset<LoaderManager>("assets/LoaderManager.json");
    }

    // Root objects in creation order.
    std::vector<platform::SceneObject*> Roots() {
        std::vector<platform::SceneObject*> out;
        for (platform::Transform* t : runtime().world().roots())
            out.push_back(t->gameObject());
        return out;
    }

    // Rest slots lie on the z axis, 10 units apart, with x and y at 0.
    static void ExpectAtSlot(const platform::SceneObject* level, const std::string& name, float z) {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->name, name);
        const platform::Vector3 p = level->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, 0);
        EXPECT_FLOAT_EQ(p.z, z);
        const platform::Quaternion q = level->transform().rotation();
        // A quaternion and its negative describe the same rotation, so w may be 1 or -1; the
        // absolute value accepts both.
        EXPECT_NEAR(std::abs(q.w), 1, 1e-6) << "identity rotation";
        EXPECT_TRUE(level->activeInHierarchy());
    }
};

// The preview follows the saved progress even in testing mode: with test level 2 and fresh
// progress, the current level is LevelC but the preview is still LevelB, index 1.
TEST_F(LoaderManagerTest, PlacesTheCurrentLevelOneSlotOutAndThePreviewTwo) {
    struct Case {
        const char* name;
        SettingsDoc settings;
        ProgressDoc progress;
        const char* current;
        const char* preview;
    } cases[] = {
        {"fresh progress", {.totalLevels = 3}, {}, "LevelA", "LevelB"},
        {"second level", {.totalLevels = 3}, {.idLevel = 1}, "LevelB", "LevelC"},
        {"testing mode",
         {.totalLevels = 3, .isTestingMode = true, .indexTestLevel = 2},
         {},
         "LevelC",
         "LevelB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderManager* loader = Start(c.settings, c.progress);
        ASSERT_NE(loader, nullptr);
        // The slot checks below count roots, so the world must start empty.
        ASSERT_TRUE(Roots().empty());

        platform::SceneObject* current = loader->LoadLevel();
        ExpectAtSlot(current, c.current, 10);
        const std::vector<platform::SceneObject*> roots = Roots();
        ASSERT_EQ(roots.size(), 2u);
        // The preview is placed first and is not returned.
        ExpectAtSlot(roots[0], c.preview, 20);
        EXPECT_EQ(roots[1], current);
        // The template's inner pose is kept under the placed root.
        ASSERT_EQ(current->transform().childCount(), 1);
        // The floor has local z = 0, so under a root at 10 its world z is 10.
        EXPECT_FLOAT_EQ(current->transform().GetChild(0)->position().z, 10);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    }
}

// Three levels make 0 to 2 the valid indexes. A bad index is replaced by entry 0 for that slot
// alone: test level 5 falls back to LevelA while the preview, index 1, stays LevelB.
TEST_F(LoaderManagerTest, AnIndexOutsideTheCatalogueFallsBackToTheFirstEntry) {
    struct Case {
        const char* name;
        SettingsDoc settings;
        int nextID;  // written over the woken value
        const char* current;
        const char* preview;
        const char* error;
    } cases[] = {
        {"preview one past the end", {.totalLevels = 3}, 3, "LevelA", "LevelA", "level index 3"},
        {"preview not chosen", {.totalLevels = 3}, -1, "LevelA", "LevelA", "level index -1"},
        {"test level outside",
         {.totalLevels = 3, .isTestingMode = true, .indexTestLevel = 5},
         1,
         "LevelA",
         "LevelB",
         "level index 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives a case, and the count of exactly one error below would otherwise
        // include earlier cases.
        log.Clear();
        LoaderManager* loader = Start(c.settings);
        ASSERT_NE(loader, nullptr);
        // Set after Start, because waking the progress asset chooses a next level of its own and
        // would overwrite an earlier value. LoadLevel reads it when called.
        loader->LevelsData()->nextID = c.nextID;

        platform::SceneObject* current = loader->LoadLevel();
        ExpectAtSlot(current, c.current, 10);
        const std::vector<platform::SceneObject*> roots = Roots();
        ASSERT_EQ(roots.size(), 2u);
        ExpectAtSlot(roots[0], c.preview, 20);
        EXPECT_TRUE(log.Contains(c.error, true)) << ::testing::PrintToString(log.Errors());
        // One error for two placed levels: the valid index of the pair reports nothing.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST_F(LoaderManagerTest, AnEmptyCatalogueLoadsNothing) {
    // Replaces the three-level catalogue written by the constructor, and has to happen before
    // Start loads the asset.
    WriteLoader("");
    LoaderManager* loader = Start({.totalLevels = 0});
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->LoadLevel(), nullptr);
    // No preview is left behind either; an empty catalogue has no first entry to fall back to.
    EXPECT_TRUE(Roots().empty());
    EXPECT_TRUE(log.Contains("The level catalogue is empty", true));
}

// The catalogue is the authority: an authored total of 5, 2 or 0 becomes 3 and is reported once,
// while 3 passes silently.
TEST_F(LoaderManagerTest, ValidateKeepsTheSettingsCountingTheCatalogue) {
    struct Case {
        int authoredTotal;
        bool reported;
    } cases[] = {{3, false}, {5, true}, {2, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("totalLevels " + std::to_string(c.authoredTotal));
        LoaderManager* loader = Start({.totalLevels = c.authoredTotal});
        ASSERT_NE(loader, nullptr);
        platform::ValidationReport report;
        loader->Validate(report);
        EXPECT_EQ(loader->settings()->totalLevels, 3);
        ASSERT_EQ(report.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(report.problems()[0].field, "_settings");
            // The message quotes the authored total, although the setting itself already holds the
            // corrected 3 by now.
            EXPECT_NE(report.problems()[0].message.find("totalLevels is " +
                                                        std::to_string(c.authoredTotal)),
                      std::string::npos)
                << report.problems()[0].message;
        }
        // A second check finds nothing left to fix.
        platform::ValidationReport again;
        loader->Validate(again);
        EXPECT_TRUE(again.empty());
    }
}

// The settings keep the test level inside the catalogue and the random tail non-empty.
TEST_F(LoaderManagerTest, GameSettingsValidateClampsTheTestLevel) {
    // The test level is clamped to 0 through totalLevels - 1, so with three levels 3 becomes 2 and
    // -1 becomes 0. With no levels the upper end would be -1, and 0 is used instead. The random
    // tail is [startRandomLevel, totalLevels - 1): a start of 1 leaves just level 1, a start of 2
    // leaves nothing and is reported.
    struct Case {
        SettingsDoc settings;
        int indexTestLevel;
        std::vector<std::string> fields;
    } cases[] = {
        {{.totalLevels = 3, .startRandomLevel = 1, .indexTestLevel = 2}, 2, {}},
        {{.totalLevels = 3, .startRandomLevel = 1, .indexTestLevel = 3}, 2, {"indexTestLevel"}},
        {{.totalLevels = 3, .startRandomLevel = 1, .indexTestLevel = -1}, 0, {"indexTestLevel"}},
        {{.totalLevels = 0, .indexTestLevel = 4}, 0, {"indexTestLevel"}},
        {{.totalLevels = 3, .startRandomLevel = 2}, 0, {"startRandomLevel"}},
    };
    for (const Case& c : cases) {
        // These cases have no name, so the settings text identifies the one that failed.
        SCOPED_TRACE(testing_support::GameSettingsJson(c.settings));
        LoaderManager* loader = Start(c.settings);
        ASSERT_NE(loader, nullptr);
        GameSettings* settings = loader->settings();
        platform::ValidationReport report;
        // Called on the settings directly. The loader's own check would first set totalLevels to
        // the catalogue's 3 and spoil the case with no levels.
        settings->Validate(report);
        EXPECT_EQ(settings->indexTestLevel, c.indexTestLevel);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        // Comparing the whole list catches an extra problem as well as a missing one.
        EXPECT_EQ(fields, c.fields);
    }
}

}  // namespace
