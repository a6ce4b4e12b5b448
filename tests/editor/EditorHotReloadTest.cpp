// Content changed on disk while the editor is open: its own saves restart
// nothing; the open level is reopened from disk unless it has unsaved
// edits; other content rebuilds the view from the document; a bad file
// shows the hot reload's panel and changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/EditorSession.h"
#include "platform/app/HotReload.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Gui.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorSession;
using editor::LevelDocument;
using editor::OrderedJson;
using platform::HotReload;
using platform::Vector3;

constexpr const char* kLevel = "templates/levels/Level05.json";
// Frames enough for a look at the folder and the reload after it.
constexpr int kReloadFrames = 30;

class EditorHotReloadTest : public testing_support::RuntimeTest {
protected:
    EditorHotReloadTest() {
        fs::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        shipped_ = content.Read(kLevel);
    }
    ~EditorHotReloadTest() override { session_.reset(); }

    // Level05 open in the editor with the hot reload watching its content.
    EditorSession& Open() {
        platform::Runtime& rt = StartRuntime();
        LevelDocument doc;
        std::string error;
        EXPECT_TRUE(doc.Parse(shipped_, error)) << error;
        session_ = std::make_unique<EditorSession>(rt, kLevel, std::move(doc), 4);
        EXPECT_TRUE(session_->Start()) << session_->status();
        hot_ = HotReload::Install(rt);
        session_->WatchContent();
        return *session_;
    }
    // Saved by another program: a temporary file renamed over the old.
    void SaveOnDisk(const std::string& path, const std::string& text) {
        const fs::path file = content.path() / path;
        std::ofstream(file.string() + ".tmp", std::ios::binary) << text;
        fs::rename(file.string() + ".tmp", file);
    }
    // The shipped level with `id` moved to `at`.
    std::string LevelWith(const std::string& id, const Vector3& at) const {
        OrderedJson level = OrderedJson::parse(shipped_);
        for (OrderedJson& o : level["objects"])
            if (o["id"] == id) o["position"] = {at.x, at.y, at.z};
        return level.dump(2);
    }
    void Frames(int n = kReloadFrames) {
        for (int i = 0; i < n; ++i) {
            runtime().Frame();
            session_->Frame({});
        }
    }
    Vector3 ViewPosition(const std::string& id) const {
        platform::SceneObject* o = session_->ObjectOf(id);
        return o ? o->transform().localPosition() : Vector3(NAN);
    }
    // Some text drawn in the last GUI pass contains `text`.
    static bool Shown(const std::string& text) {
        for (const platform::Gui::Command& c : platform::Gui::LastPass())
            if (c.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::string shipped_;
    std::unique_ptr<EditorSession> session_;
    HotReload* hot_ = nullptr;
};

TEST_F(EditorHotReloadTest, TheEditorsOwnSaveRestartsNothing) {
    EditorSession& s = Open();
    s.selection = {"coin1"};
    s.Do(s.document().SetPose("coin1", Vector3(1, -2, 0), std::nullopt, std::nullopt));
    std::string error;
    ASSERT_TRUE(s.Save(error)) << error;
    Frames();
    // Taken as a change from outside, it would reopen the level: no
    // selection, no history.
    EXPECT_EQ(hot_->restarts(), 0);
    EXPECT_EQ(s.history().size(), 1u);
    EXPECT_FALSE(s.history().dirty());
    EXPECT_EQ(s.selection, std::vector<std::string>{"coin1"});
    EXPECT_EQ(s.status(), "saved templates/levels/Level05.json");
    EXPECT_EQ(ViewPosition("coin1"), Vector3(1, -2, 0));
}

TEST_F(EditorHotReloadTest, TheOpenLevelChangedOnDiskIsReopenedOnlyWithoutUnsavedEdits) {
    struct Case {
        const char* what;
        bool unsaved;  // an edit made in the editor before the change on disk
        bool reopened;
    };
    const Case cases[] = {
        {"nothing unsaved: the disk's version replaces the document", false, true},
        {"unsaved edits: kept, and the status says why", true, false},
    };
    EditorSession& s = Open();
    float x = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unsaved)
            s.Do(s.document().SetPose("wall1", Vector3(3, 1, 0), std::nullopt, std::nullopt));
        s.selection = {"coin1"};
        const size_t history = s.history().size();
        const OrderedJson before = s.document().json();
        x += 0.25f;
        SaveOnDisk(kLevel, LevelWith("coin0", Vector3(x, -3, 0)));
        Frames();
        EXPECT_EQ(hot_->problems(), std::vector<std::string>{});
        if (c.reopened) {
            EXPECT_EQ(s.document().Position("coin0"), Vector3(x, -3, 0));
            EXPECT_EQ(ViewPosition("coin0"), Vector3(x, -3, 0));
            EXPECT_TRUE(s.selection.empty());
            EXPECT_EQ(s.history().size(), 0u);
            EXPECT_FALSE(s.history().canUndo());
            EXPECT_EQ(s.status(), "reopened templates/levels/Level05.json from disk");
        } else {
            EXPECT_EQ(s.document().json(), before);
            EXPECT_EQ(ViewPosition("wall1"), Vector3(3, 1, 0));
            EXPECT_EQ(s.selection, std::vector<std::string>{"coin1"});
            EXPECT_EQ(s.history().size(), history);
            EXPECT_TRUE(s.history().dirty());
            EXPECT_NE(s.status().find("not reopened"), std::string::npos) << s.status();
            EXPECT_NE(s.status().find("unsaved"), std::string::npos) << s.status();
        }
    }
}

TEST_F(EditorHotReloadTest, AnotherContentFileRebuildsTheViewFromTheDocument) {
    EditorSession& s = Open();
    s.Do(s.document().SetPose("coin1", Vector3(1, -2, 0), std::nullopt, std::nullopt));
    const OrderedJson edited = s.document().json();
    const platform::SceneObject* was = s.ObjectOf("coin1");
    ASSERT_NE(was, nullptr);
    const int wasId = was->GetInstanceID();
    // The coin the level places, with a wider rim.
    OrderedJson coin = OrderedJson::parse(content.Read("templates/items/Coin.json"));
    for (OrderedJson& o : coin["objects"])
        if (o["id"] == "rim") o["scale"] = {0.8, 0.8, 0.06};
    SaveOnDisk("templates/items/Coin.json", coin.dump(2));
    Frames();
    EXPECT_EQ(hot_->problems(), std::vector<std::string>{});
    EXPECT_EQ(hot_->restarts(), 1);
    // The document and its history are as they were; the view is new.
    EXPECT_EQ(s.document().json(), edited);
    EXPECT_EQ(s.history().size(), 1u);
    platform::SceneObject* now = s.ObjectOf("coin1");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now->GetInstanceID(), wasId);
    EXPECT_EQ(now->transform().localPosition(), Vector3(1, -2, 0));
    const platform::Transform* rim = now->transform().Find("rim");
    ASSERT_NE(rim, nullptr);
    EXPECT_FLOAT_EQ(rim->localScale().x, 0.8f);
}

TEST_F(EditorHotReloadTest, ABadFileShowsThePanelAndChangesNothing) {
    EditorSession& s = Open();
    const OrderedJson before = s.document().json();
    const int wall = s.ObjectOf("wall0")->GetInstanceID();
    SaveOnDisk(kLevel, R"({"objects": [{"id": "level",)");
    Frames();
    ASSERT_EQ(hot_->problems().size(), 1u);
    EXPECT_TRUE(hot_->problems()[0].starts_with(std::string(kLevel) + ": not valid JSON"))
        << hot_->problems()[0];
    EXPECT_TRUE(Shown("Content not reloaded"));
    EXPECT_EQ(hot_->restarts(), 0);
    EXPECT_EQ(s.document().json(), before);
    EXPECT_EQ(s.ObjectOf("wall0")->GetInstanceID(), wall);

    // Fixed on disk: reopened, the panel gone.
    SaveOnDisk(kLevel, LevelWith("coin0", Vector3(1, -3, 0)));
    Frames();
    EXPECT_EQ(hot_->problems(), std::vector<std::string>{});
    EXPECT_EQ(s.document().Position("coin0"), Vector3(1, -3, 0));
    EXPECT_FALSE(Shown("Content not reloaded"));
}

}  // namespace
