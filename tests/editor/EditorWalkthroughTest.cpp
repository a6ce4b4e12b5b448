// A level maker's round in the editor, end to end: open Level05, move a wall,
// place a button and a gate and wire them, play-test, record the win, save.
// The saved level differs from the shipped one by exactly those changes, and
// the recorded solution wins in verify-levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/EditorSession.h"
#include "editor/LevelDocument.h"
#include "game/GameManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "platform/core/StaticState.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorSession;
using editor::LevelDocument;
using editor::OrderedJson;
using testing_support::Lines;

class EditorWalkthroughTest : public testing_support::RuntimeTest {
protected:
    ~EditorWalkthroughTest() override { session_.reset(); }
    void Step() {
        runtime().Frame();
        session_->Frame({});
    }
    std::unique_ptr<EditorSession> session_;
};

TEST_F(EditorWalkthroughTest, MoveWireTestRecordSaveAndTheRecordingWins) {
    fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string file = "templates/levels/Level05.json";
    const std::string shipped = content.Read(file);
    fs::remove(content.path() / "solutions/Level05.json");
    platform::Runtime& rt = StartRuntime();
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(shipped, error)) << error;
    session_ = std::make_unique<EditorSession>(rt, file, std::move(doc), 4);
    ASSERT_TRUE(session_->Start()) << session_->status();
    EditorSession& s = *session_;

    // The far floor a little nearer; a button and a gate up out of the way, wired.
    s.Do(s.document().SetPose("wall1", platform::Vector3(1.6f, -4.25f, 0), std::nullopt,
                              std::nullopt));
    s.Do(s.document().AddObject({{"id", "button"},
                                 {"template", "templates/devices/Button.json"},
                                 {"position", {-2.0, 3.5, 0}}},
                                "level"));
    s.Do(s.document().AddObject(
        {{"id", "gate"}, {"template", "templates/devices/Gate.json"}, {"position", {2.0, 3.0, 0}}},
        "level"));
    std::string why;
    ASSERT_TRUE(s.Wire("button", "gate", why)) << why;
    for (const auto& p : s.problems())
        ADD_FAILURE() << p.Text();

    // Play-test, the shipped moves on the pointer, recorded to the win.
    s.StartPlay();
    for (int i = 0; i < 600 && !s.inPlay(); ++i)
        Step();
    ASSERT_TRUE(s.inPlay()) << s.status();
    std::ifstream moves(std::string(GLOOP_TEST_CONTENT_DIR) + "/solutions/Level05.json");
    std::vector<std::string> problems;
    SolutionPlayer player(SolutionPlayer::Parse(platform::Json::parse(moves), problems));
    ASSERT_TRUE(problems.empty());
    player.Attach(rt);
    s.StartRecording();
    for (int i = 0; i < 60 * 60 && s.recording(); ++i)
        Step();
    ASSERT_TRUE(GameManager::isWin) << player.error();
    player.Detach();
    s.StopPlay();
    ASSERT_TRUE(s.Save(error)) << error;

    // What changed: the wall's position line, and the new objects and the
    // wiring added; every other line of the shipped file is there, in order.
    const std::vector<std::string> was = Lines(shipped), now = Lines(content.Read(file));
    std::vector<std::string> removed, added;
    size_t j = 0;
    for (const std::string& line : now) {
        if (j < was.size() && line == was[j]) {
            ++j;
        } else if (j < was.size() && line.find("\"position\"") != std::string::npos &&
                   was[j].find("\"position\"") != std::string::npos) {
            removed.push_back(was[j++]);
            added.push_back(line);
        } else {
            added.push_back(line);
        }
    }
    EXPECT_EQ(j, was.size()) << "a shipped line went missing: " << was[std::min(j, was.size() - 1)];
    EXPECT_EQ(removed, std::vector<std::string>{"      \"position\": [1.625, -4.25, 0],"});
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front(), "      \"position\": [1.6, -4.25, 0],");
    const std::string addedText = [&] {
        std::string t;
        for (const std::string& l : added)
            t += l + "\n";
        return t;
    }();
    for (const char* part :
         {"\"id\": \"button\"", "\"id\": \"gate\"", "templates/devices/Gate.json",
          "_activatableTargets", "\"ref\": \"gate\""})
        EXPECT_NE(addedText.find(part), std::string::npos) << part << " in\n" << addedText;

    // verify-levels plays the recorded solution to the win.
    session_.reset();
    StopRuntime();
    platform::StaticState::ResetAll();
    const levels::LevelVerdict v = levels::VerifyLevel(content.path(), 4);
    EXPECT_TRUE(v.won) << v.why << "\n" << content.Read("solutions/Level05.json");
}

}  // namespace
