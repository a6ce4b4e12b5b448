#include "editor/EditorSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/AppsIntegration.h"
#include "game/GameManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Gui.h"
#include "support/TestSupport.h"

namespace {

using editor::EditorInput;
using editor::EditorSession;
using editor::LevelDocument;
using editor::OrderedJson;
using testing_support::Lines;
using platform::Vector2;

class EditorSessionTest : public testing_support::RuntimeTest {
protected:
    // The shipped level `name` (catalogue entry `index`) open in the editor.
    EditorSession& Open(const std::string& name, int index) {
        platform::Runtime& rt = StartShippedRuntime();
        std::ifstream in(std::string(GLOOP_TEST_CONTENT_DIR) + "/templates/levels/" + name +
                         ".json");
        std::stringstream text;
        text << in.rdbuf();
        LevelDocument doc;
        std::string error;
        EXPECT_TRUE(doc.Parse(text.str(), error)) << error;
        session_ = std::make_unique<EditorSession>(rt, "templates/levels/" + name + ".json",
                                                   std::move(doc), index);
        EXPECT_TRUE(session_->Start()) << session_->status();
        return *session_;
    }
    // One frame of the game and the editor with this pointer.
    void Step(EditorInput in) {
        runtime().Frame();
        session_->Frame(in);
    }
    Vector2 CentreOf(const std::string& id) {
        const auto& box = session_->boxes().at(id);
        return session_->ToScreen(platform::Vector3((box.min + box.max) * 0.5f, 0));
    }
    ~EditorSessionTest() override { session_.reset(); }

    std::unique_ptr<EditorSession> session_;
};

TEST_F(EditorSessionTest, ClickSelectsAndAHandleDragIsOneSnappedEdit) {
    EditorSession& s = Open("Level05", 4);
    const OrderedJson before = s.document().json();
    const Vector2 at = CentreOf("coin1");
    EXPECT_EQ(s.Pick(at), "coin1");
    EditorInput click;
    click.mouse = at;
    click.held = click.pressed = true;
    Step(click);
    ASSERT_EQ(s.selection, std::vector<std::string>{"coin1"});
    // Drag the x arrow 60 pixels right over 20 frames, then let go.
    const platform::Vector3 start = s.document().Position("coin1");
    const Vector2 grab = *s.HandleCentre() + Vector2(EditorSession::kHandleLength * 0.6f, 0);
    ASSERT_EQ(s.HandleAt(grab), editor::Handle::MoveX);
    EditorInput drag;
    drag.mouse = grab;
    drag.held = drag.pressed = true;
    Step(drag);
    drag.pressed = false;
    for (int i = 1; i <= 20; ++i) {
        drag.mouse = grab + Vector2(3.0f * i, 0);
        Step(drag);
        EXPECT_EQ(s.history().size(), 0u) << "nothing is committed while the handle drags";
    }
    // While dragging only the transform moved; the document is as it was.
    EXPECT_EQ(s.document().json(), before);
    EditorInput release;
    release.mouse = drag.mouse;
    release.released = true;
    Step(release);
    ASSERT_EQ(s.history().size(), 1u);
    const platform::Vector3 end = s.document().Position("coin1");
    EXPECT_GT(end.x, start.x);
    EXPECT_EQ(end.y, start.y);  // the x arrow keeps y
    EXPECT_NEAR(std::fmod(std::abs(end.x), s.gridStep), 0.0f, 1e-4f) << end.x;
    // The view was rebuilt from the document.
    EXPECT_NEAR(s.ObjectOf("coin1")->transform().localPosition().x, end.x, 1e-5f);
    s.Undo();
    EXPECT_EQ(s.document().json(), before);
    // A click on nothing drops the selection.
    EditorInput empty;
    empty.mouse = Vector2(270, 300);
    empty.held = empty.pressed = true;
    Step(empty);
    EXPECT_TRUE(s.selection.empty());
}

TEST_F(EditorSessionTest, PlayTestPlaysTheLevelAndStoppingLeavesTheDocumentAsItWas) {
    EditorSession& s = Open("Level05", 4);
    s.Do(s.document().SetPose("coin1", platform::Vector3(1, -2, 0), std::nullopt, std::nullopt));
    const std::string before = s.document().json().dump();
    s.StartPlay();
    for (int i = 0; i < 600 && !s.inPlay(); ++i)
        Step({});
    ASSERT_TRUE(s.inPlay()) << s.status();
    EXPECT_TRUE(GameManager::isStarted);
    EXPECT_EQ(s.status(), "playing: F5 or Esc stops");
    for (int i = 0; i < 60; ++i)
        Step({});
    EditorInput esc;
    esc.stop = true;
    Step(esc);
    for (int i = 0; i < 600 && s.playing(); ++i)
        Step({});
    ASSERT_FALSE(s.playing()) << s.status();
    EXPECT_EQ(s.document().json().dump(), before);
    ASSERT_NE(s.ObjectOf("coin1"), nullptr);
    EXPECT_EQ(s.ObjectOf("coin1")->transform().localPosition(), platform::Vector3(1, -2, 0));
    EXPECT_EQ(s.history().size(), 1u);
}

// The game's ad banner stands aside while editing (the hot reload's panel
// keeps the same pass) and comes back in the play-test.
TEST_F(EditorSessionTest, TheAdBannerIsHiddenWhileEditingAndShownInPlay) {
    const auto bannerShown = [] {
        for (const platform::Gui::Command& c : platform::Gui::LastPass())
            if (c.text.ends_with("   AD")) return true;
        return false;
    };
    apps::AppsIntegration::Install();
    EditorSession& s = Open("Level05", 4);
    for (int i = 0; i < 120; ++i)
        Step({});
    EXPECT_FALSE(bannerShown());
    s.StartPlay();
    for (int i = 0; i < 600 && !s.inPlay(); ++i)
        Step({});
    ASSERT_TRUE(s.inPlay()) << s.status();
    for (int i = 0; i < 120; ++i)
        Step({});
    EXPECT_TRUE(bannerShown());
}

TEST_F(EditorSessionTest, WiringWritesTheTargetsComponentIntoTheSourcesList) {
    EditorSession& s = Open("Level16", 15);
    const std::string list = s.document().PointerOf("button") +
                             "/overrides/button/components/Obstacles.Button/_activatableTargets";
    const OrderedJson wired = s.document().json().at(OrderedJson::json_pointer(list));
    std::string why;
    EXPECT_FALSE(s.Wire("button", "gate", why));
    EXPECT_EQ(why, "wired already");
    // Unwired, then wired again by the two clicks' worth of ids.
    s.Do(s.document().SetField("button",
                               "/overrides/button/components/Obstacles.Button/_activatableTargets",
                               OrderedJson::array()));
    ASSERT_TRUE(s.Wire("button", "gate", why)) << why;
    EXPECT_EQ(s.document().json().at(OrderedJson::json_pointer(list)), wired);
    EXPECT_EQ(s.Links(), (std::vector<std::pair<std::string, std::string>>{{"button", "gate"}}));
    // What switches nothing, or cannot be switched, is refused.
    EXPECT_FALSE(s.Wire("coin0", "gate", why));
    EXPECT_FALSE(s.Wire("button", "coin0", why));
}

}  // namespace

namespace {

// A copy of the shipped content, so that a recorded solution can be saved.
class EditorRecordTest : public EditorSessionTest {
protected:
    // Level `name`, catalogue entry `index`, played in the editor's play-test
    // by its shipped solution while recording, then the recording replayed.
    void RecordAndReplay(const std::string& name, int index) {
        namespace fs = std::filesystem;
        fs::remove(content.path() / ("solutions/" + name + ".json"));
        // A fresh save, as verify-levels plays each level from.
        StopRuntime();
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        platform::StaticState::ResetAll();
        platform::Runtime& rt = StartRuntime();
        std::ifstream in(content.path() / ("templates/levels/" + name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        LevelDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse(text.str(), error)) << error;
        session_ = std::make_unique<EditorSession>(rt, "templates/levels/" + name + ".json",
                                                   std::move(doc), index);
        ASSERT_TRUE(session_->Start()) << session_->status();
        EditorSession& s = *session_;
        s.StartPlay();
        for (int i = 0; i < 600 && !s.inPlay(); ++i)
            Step({});
        ASSERT_TRUE(s.inPlay()) << s.status();
        std::ifstream shipped(std::string(GLOOP_TEST_CONTENT_DIR) + "/solutions/" + name + ".json");
        std::vector<std::string> problems;
        SolutionPlayer player(SolutionPlayer::Parse(platform::Json::parse(shipped), problems));
        ASSERT_TRUE(problems.empty());
        player.Attach(rt);
        s.StartRecording();  // after the pointer's source, which it watches
        ASSERT_TRUE(s.recording());
        for (int i = 0; i < 60 * 120 && s.recording(); ++i)
            Step({});
        EXPECT_FALSE(s.recording()) << "the win ends the recording";
        ASSERT_TRUE(GameManager::isWin) << player.error();
        player.Detach();
        ASSERT_TRUE(fs::exists(content.path() / s.SolutionPath())) << s.status();
        EXPECT_EQ(s.status().rfind("recorded ", 0), 0u) << s.status();
        // A solution in game terms that ends waiting for the win.
        std::ifstream saved(content.path() / s.SolutionPath());
        const platform::Json recorded = platform::Json::parse(saved);
        SolutionPlayer::Parse(recorded, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        ASSERT_FALSE(recorded["steps"].empty());
        EXPECT_EQ(recorded["steps"].back().value("wait", ""), "won");
        session_.reset();
        StopRuntime();
        const levels::LevelVerdict v = levels::VerifyLevel(content.path(), index);
        EXPECT_TRUE(v.won) << v.why << "\n" << recorded.dump();
    }
};

// The catalogue's levels by name, in its order.
std::vector<std::string> CatalogueLevels() {
    std::ifstream in(std::string(GLOOP_TEST_CONTENT_DIR) + "/assets/LoaderManager.json");
    const platform::Json loader = platform::Json::parse(in);
    std::vector<std::string> names;
    for (const platform::Json& entry : loader.at("_levels"))
        names.push_back(
            std::filesystem::path(entry.at("asset").get<std::string>()).stem().string());
    return names;
}

// A person's play-test, here the shipped solution's moves driving the
// pointer, recorded to the win in the editor, saved in the level's place,
// and played back by verify-levels to the same win: for every level of the
// catalogue, so that whatever a level asks of the player's hand (holds, a
// release in the last frame of a move, the hands' balls, the tallest view,
// the physics steps' phase) comes back the way it was played.
class EveryLevelRecordTest : public EditorRecordTest,
                             public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryLevelRecordTest, APlayTestRecordedToTheWinIsSavedAsTheLevelsSolution) {
    namespace fs = std::filesystem;
    fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    RecordAndReplay(CatalogueLevels().at(GetParam()), static_cast<int>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryLevelRecordTest,
                         ::testing::Range<size_t>(0, CatalogueLevels().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return CatalogueLevels().at(info.param);
                         });

TEST_F(EditorRecordTest, SavingAMovedWallChangesOnlyItsPositionLine) {
    namespace fs = std::filesystem;
    fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    platform::Runtime& rt = StartRuntime();
    const std::string before = content.Read("templates/levels/Level05.json");
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(before, error)) << error;
    session_ =
        std::make_unique<EditorSession>(rt, "templates/levels/Level05.json", std::move(doc), 4);
    ASSERT_TRUE(session_->Start()) << session_->status();
    EditorSession& s = *session_;
    // Saved unchanged: the same bytes.
    ASSERT_TRUE(s.Save(error)) << error;
    EXPECT_EQ(content.Read("templates/levels/Level05.json"), before);
    s.Do(s.document().SetPose("wall0", platform::Vector3(-1.5f, -4.25f, 0), std::nullopt,
                              std::nullopt));
    EXPECT_TRUE(s.history().dirty());
    ASSERT_TRUE(s.Save(error)) << error;
    EXPECT_FALSE(s.history().dirty());
    const auto was = Lines(before), now = Lines(content.Read("templates/levels/Level05.json"));
    ASSERT_EQ(was.size(), now.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < was.size(); ++i)
        if (was[i] != now[i]) changed.push_back(now[i]);
    EXPECT_EQ(changed, std::vector<std::string>{"      \"position\": [-1.5, -4.25, 0],"});
}

}  // namespace
