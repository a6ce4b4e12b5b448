// A new level from `gloop edit` joins the catalogue on its first save, so the
// game and `gloop validate` find it as they find the shipped ones.

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/EditorSession.h"
#include "editor/LevelDocument.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentFormat.h"
#include "platform/scene/Validator.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorSession;
using editor::LevelDocument;

class EditorNewLevelTest : public testing_support::RuntimeTest {
protected:
    ~EditorNewLevelTest() override { session_.reset(); }

    // `gloop validate` over the copy, as it prints its problems.
    std::vector<std::string> Problems() {
        platform::World world;
        platform::Content fresh(platform::Content::Options{content.path(), false});
        const platform::ValidationReport report = platform::ValidateContent(fresh, world);
        std::vector<std::string> out;
        for (const platform::ContentProblem& p : report.problems())
            out.push_back(p.ToString());
        return out;
    }

    std::unique_ptr<EditorSession> session_;
};

TEST_F(EditorNewLevelTest, TheFirstSaveCataloguesTheLevelAndLaterSavesLeaveTheCatalogueAlone) {
    fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string loaderBefore = content.Read("assets/LoaderManager.json");
    platform::Runtime& rt = StartRuntime();
    // As `gloop edit` opens a new level: played through the first entry until saved.
    session_ = std::make_unique<EditorSession>(rt, "templates/levels/Level41.json",
                                               LevelDocument::NewLevel("Level41"), 0);
    session_->catalogued = false;
    ASSERT_TRUE(session_->Start()) << session_->status();
    std::string error;
    ASSERT_TRUE(session_->Save(error)) << error;
    EXPECT_TRUE(session_->catalogued);

    EXPECT_EQ(content.Read("assets/levels/Level41.json"), R"({
  "type": "LevelInfoSO",
  "_idLevel": 41,
  "_levelPrefab": {
    "template": "templates/levels/Level41.json"
  }
}
)");
    std::string why;
    const auto loader = platform::ParseContent(content.Read("assets/LoaderManager.json"), "", why);
    ASSERT_TRUE(loader) << why;
    const auto& levels = (*loader)["_levels"];
    ASSERT_EQ(levels.size(), 41u);
    EXPECT_EQ(levels.back(), (platform::OrderedJson{{"asset", "assets/levels/Level41.json"}}));
    const auto settings = platform::ParseContent(content.Read("assets/GameSettings.json"), "", why);
    ASSERT_TRUE(settings) << why;
    EXPECT_EQ((*settings)["totalLevels"], 41);
    // Only the new entry differs: the rest of the list keeps its bytes.
    const std::string loaderAfter = content.Read("assets/LoaderManager.json");
    EXPECT_EQ(loaderAfter.substr(0, loaderBefore.rfind('}', loaderBefore.rfind(']'))),
              loaderBefore.substr(0, loaderBefore.rfind('}', loaderBefore.rfind(']'))));
    // A second save writes the level only.
    ASSERT_TRUE(session_->Save(error)) << error;
    EXPECT_EQ(content.Read("assets/LoaderManager.json"), loaderAfter);

    // The game's own checks take it as one of theirs (in a world of their own).
    session_.reset();
    StopRuntime();
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
