/*
 * Tests the editing of a level held as ordered JSON. Calls such as SetPose, Duplicate and Delete
 * only build an Edit from the document as it stands; the document changes when that Edit goes
 * through Apply, or through the Do of an EditHistory, which can then undo and redo it. Most tests
 * start from the small level made by Fixture and compare the JSON afterwards. Others read shipped
 * levels, to check that they are written back unchanged and that CheckLevel names the objects at
 * fault.
 */
#include "editor/LevelDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/LiveProblems.h"
#include "platform/app/CommandLine.h"
#include "platform/core/StaticState.h"
#include "platform/scene/ContentFormat.h"

namespace {

using editor::Edit;
using editor::EditHistory;
using editor::LevelDocument;
using editor::OrderedJson;

// Opens in binary mode so that line endings arrive untouched, which a comparison of whole texts
// depends on. A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small level: a root with a coin list, two walls, a coin, a button wired
// to a door (inside its template), and a child under a wall.
LevelDocument Fixture() {
    // The tests rely on details of this level: the root is objects[0] with its component at index
    // 0, wall2 and wall3 leave wall4 as the next free id, and wall3 is referred to both by a
    // single reference and from a list. Failures use EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    LevelDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(R"({"objects": [
      {"id": "level", "components": [
        {"type": "core.level.GameLevel", "_coinsGO": [{"ref": "coin0"}],
         "_backRenderer": {"ref": "wall3", "component": "MeshRenderer"}}]},
      {"id": "wall2", "parent": "level", "position": [1, 2, 0]},
      {"id": "wall3", "parent": "level", "position": [-1, 2, 0], "scale": [2, 1, 1]},
      {"id": "bolt", "parent": "wall3", "position": [0, 0.5, 0]},
      {"id": "coin0", "parent": "level", "template": "templates/items/Coin.json"},
      {"id": "door", "parent": "level", "template": "templates/devices/DoorRed.json"},
      {"id": "button", "parent": "level", "template": "templates/devices/Button.json",
       "overrides": {"button": {"components": {"Obstacles.Button": {"_activatableTargets": [
         {"ref": "door/door", "component": "Obstacles.Door"}, {"ref": "wall3"}]}}}}}
    ]})",
                          error))
        << error;
    return doc;
}

TEST(LevelDocumentTest, EveryShippedLevelSavesAsItWasRead) {
    namespace fs = std::filesystem;
    const fs::path levels = platform::DefaultContentDir() / "templates/levels";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadText(entry.path());
        LevelDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse(text, error)) << error;
        // Compares the text and not the parsed values, so key order, indentation and number
        // spelling must all survive.
        EXPECT_EQ(doc.Text(), text);
        ++seen;
    }
    // An empty folder would otherwise pass without a single level being read.
    EXPECT_GT(seen, 0);
}

TEST(LevelDocumentTest, EveryEditUndoesAndRedoesExactly) {
    struct Case {
        const char* name;
        // Builds the edit from the document it is given, without changing it, so each case can run
        // on its own fresh fixture.
        std::function<Edit(const LevelDocument&)> make;
    };
    const Case cases[] = {
        // Values inside an object, existing and new.
        {"set a field",
         [](const LevelDocument& d) { return d.SetField("level", "/components/0/_levelSize", 6); }},
        {"set a new key",
         [](const LevelDocument& d) { return d.SetField("wall2", "/tag", "Walls"); }},
        // Pose keys, one present, one missing.
        {"move and rotate",
         [](const LevelDocument& d) {
             // wall2 has a position but no rotation, so this one edit replaces a key and adds
             // another; undoing it must take the added key away again.
             return d.SetPose("wall2", platform::Vector3(1.5f, 2, 0), platform::Vector3(0, 0, 30),
                              std::nullopt);
         }},
        {"scale",
         [](const LevelDocument& d) {
             return d.SetPose("wall3", std::nullopt, std::nullopt, platform::Vector3(3, 1, 1));
         }},
        // Objects in and out (with the references and lists they touch).
        {"add a coin",
         [](const LevelDocument& d) {
             // The id coin0 is already in use in the fixture, so this also covers adding an object
             // whose wanted id is taken.
             return d.AddObject(
                 OrderedJson{{"id", "coin0"}, {"template", "templates/items/Coin.json"}}, "level");
         }},
        {"duplicate",
         [](const LevelDocument& d) {
             return d.Duplicate({"wall3", "coin0"}, platform::Vector3(0.5f, 0, 0));
         }},
        {"delete",
         [](const LevelDocument& d) {
             // Reaches well beyond the two objects: bolt goes as a child of wall3, _backRenderer
             // is emptied, and both of the button's targets disappear. A single undo has to bring
             // all of that back.
             return d.Delete({"wall3", "door"});
         }},
        {"wire",
         [](const LevelDocument& d) {
             // The path is a JSON pointer, in which a dot is an ordinary character, so the
             // component's name needs no escaping.
             return d.AppendToList(
                 d.PointerOf("button") +
                     "/overrides/button/components/Obstacles.Button/_activatableTargets",
                 OrderedJson{{"ref", "wall2"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelDocument doc = Fixture();
        EditHistory history;
        const OrderedJson before = doc.json();
        Edit edit = c.make(doc);
        ASSERT_FALSE(edit.empty());
        history.Do(doc, edit);
        const OrderedJson after = doc.json();
        // Guards the checks that follow: an edit without effect would pass the undo comparison
        // trivially.
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo(doc));
        EXPECT_EQ(doc.json().dump(), before.dump());  // dump: key order counts too
        // A second undo finds nothing, which shows that the whole edit was one step however many
        // places it touched.
        EXPECT_FALSE(history.Undo(doc));
        ASSERT_TRUE(history.Redo(doc));
        EXPECT_EQ(doc.json().dump(), after.dump());
        EXPECT_FALSE(history.Redo(doc));
    }
}

TEST(LevelDocumentTest, AnEditMadeWhileUndoneDropsTheRedoTail) {
    LevelDocument doc = Fixture();
    EditHistory history;
    history.Do(doc, doc.SetPose("wall2", platform::Vector3(5, 0, 0), std::nullopt, std::nullopt));
    history.Do(doc, doc.SetPose("wall2", platform::Vector3(6, 0, 0), std::nullopt, std::nullopt));
    ASSERT_TRUE(history.Undo(doc));
    EXPECT_TRUE(history.canRedo());
    history.Do(doc, doc.SetPose("wall3", platform::Vector3(7, 0, 0), std::nullopt, std::nullopt));
    EXPECT_FALSE(history.canRedo());
    // Three moves were made, but the one to 6 was undone and then dropped by the move of wall3.
    // The steps left are wall2 to 5 and wall3 to 7.
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(doc.Position("wall2").x, 5);
    EXPECT_EQ(doc.Position("wall3").x, 7);
    // An edit that changes nothing is no step of the history.
    history.Do(doc, doc.SetPose("wall3", platform::Vector3(7, 0, 0), std::nullopt, std::nullopt));
    EXPECT_EQ(history.size(), 2u);
    // Saving marks the point; undoing past it is a change again.
    history.MarkSaved();
    EXPECT_FALSE(history.dirty());
    history.Undo(doc);
    EXPECT_TRUE(history.dirty());
}

TEST(LevelDocumentTest, DuplicateGivesFreshIdsAndKeepsReferencesSound) {
    LevelDocument doc = Fixture();
    // A trailing number is counted upwards until the id is free: wall2 and wall3 are taken, so
    // wall4 is next. A taken name without a number, like door, starts at 1.
    EXPECT_EQ(doc.FreshId("wall2"), "wall4");
    EXPECT_EQ(doc.FreshId("coin0"), "coin1");
    EXPECT_EQ(doc.FreshId("floor"), "floor");  // free already
    EXPECT_EQ(doc.FreshId("door"), "door1");
    doc.Apply(doc.Duplicate({"wall3", "coin0"}, platform::Vector3(0.5f, 0, 0)));
    ASSERT_NE(doc.Find("wall4"), nullptr);
    // Has to stop the test on failure, since the following lines dereference the result of Find.
    ASSERT_NE(doc.Find("bolt1"), nullptr);               // the child came along...
    EXPECT_EQ((*doc.Find("bolt1"))["parent"], "wall4");  // ...under the copy
    EXPECT_EQ((*doc.Find("bolt1"))["position"],
              OrderedJson::parse("[0, 0.5, 0]"));  // not moved twice
    // The offset is added to the original's position: -1 + 0.5 gives -0.5. The bolt is placed
    // relative to its parent, so it follows without an offset of its own.
    EXPECT_EQ(doc.Position("wall4"), platform::Vector3(-0.5f, 2, 0));
    EXPECT_EQ(doc.Scale("wall4"), platform::Vector3(2, 1, 1));
    // The copied coin is one of the level's coins; the originals keep theirs.
    EXPECT_EQ(doc.json()["objects"][0]["components"][0]["_coinsGO"],
              OrderedJson::parse(R"([{"ref": "coin0"}, {"ref": "coin1"}])"));
    // A single reference has room for one target, so it stays on the original and is not moved to
    // the copy.
    EXPECT_EQ(doc.json()["objects"][0]["components"][0]["_backRenderer"]["ref"], "wall3");
}

TEST(LevelDocumentTest, DeleteRemovesChildrenAndEveryReference) {
    LevelDocument doc = Fixture();
    // coin0 empties the coin list, while wall3 and door between them empty the button's target
    // list, so each kind of reference is met in one deletion.
    doc.Apply(doc.Delete({"wall3", "door", "coin0"}));
    EXPECT_EQ(doc.Ids(),
              (std::vector<std::string>{"level", "wall2", "button"}));  // bolt went with wall3
    // Taken after Apply, so that it refers to the edited document.
    const OrderedJson& level = doc.json()["objects"][0]["components"][0];
    EXPECT_EQ(level["_coinsGO"], OrderedJson::array());  // a list loses the entry
    EXPECT_TRUE(level["_backRenderer"].is_null());       // a single reference is emptied
    // References into an instance ("door/door") go with it.
    EXPECT_EQ(doc.Find("button")->at(
                  "overrides")["button"]["components"]["Obstacles.Button"]["_activatableTargets"],
              OrderedJson::array());
}

TEST(LevelDocumentTest, WiringAppendsToTheTargetListOnce) {
    LevelDocument doc = Fixture();
    const std::string list = doc.PointerOf("button") +
                             "/overrides/button/components/Obstacles.Button/_activatableTargets";
    const OrderedJson target{{"ref", "wall2"}};
    doc.Apply(doc.AppendToList(list, target));
    EXPECT_EQ(doc.json().at(OrderedJson::json_pointer(list)).back(), target);
    // The same target again gives an empty edit, so wiring a pair twice neither repeats the entry
    // nor adds a step to a history.
    EXPECT_TRUE(doc.AppendToList(list, target).empty());  // wired already
    // A device placed without overrides gets them made.
    const std::string fresh =
        doc.PointerOf("door") + "/overrides/door/components/Obstacles.Door/_targets";
    // The door has no "overrides" at all in the fixture, so every level of the path down to the
    // list has to be created by this one edit.
    doc.Apply(doc.AppendToList(fresh, target));
    EXPECT_EQ(doc.json().at(OrderedJson::json_pointer(fresh)), OrderedJson::array({target}));
}

TEST(LevelDocumentTest, ANewLevelHasStartsAFinishAndAFloor) {
    LevelDocument doc = LevelDocument::NewLevel("Level41");
    for (const char* id : {"level", "floor", "start0", "start1", "start2", "start3", "finish"})
        EXPECT_NE(doc.Find(id), nullptr) << id;
    // The root is the first object, and it carries the name passed to NewLevel.
    EXPECT_EQ(doc.json()["objects"][0]["name"], "Level41");
}

TEST(LevelDocumentTest, ProblemsNameTheObjects) {
    platform::StaticState::ResetAll();
    platform::World world;
    platform::Content content(platform::Content::Options{platform::DefaultContentDir(), false});
    LevelDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(ReadText(platform::DefaultContentDir() / "templates/levels/Level05.json"),
                          error));
    const std::string file = "templates/levels/Level05.json";
    // The untouched level must have no problems, so that those found later can be put down to the
    // two edits below.
    EXPECT_TRUE(editor::CheckLevel(content, world, file, doc).empty());
    // A wall with a collider of a wrong size, and a coin pointing nowhere.
    const int box = 0;
    doc.Apply(doc.SetField("wall1", "/components/" + std::to_string(box) + "/size", "big"));
    // Points the second entry of the coin list at an id that no object has. The problem is
    // expected under "level", the object holding the reference, because the missing target cannot
    // be named as one.
    doc.Apply(doc.SetField("level", "/components/0/_coinsGO/1/ref", "nowhere"));
    const auto problems = editor::CheckLevel(content, world, file, doc);
    std::vector<std::string> named;
    for (const auto& p : problems)
        named.push_back(p.objectId);
    // Looks for the ids anywhere in the list, so the order of the problems and further ones for
    // the same faults do not matter.
    EXPECT_NE(std::find(named.begin(), named.end(), "wall1"), named.end());
    EXPECT_NE(std::find(named.begin(), named.end(), "level"), named.end());
}

}  // namespace

namespace {

TEST(LevelDocumentTest, NumbersAreWrittenAsContentSpellsThem) {
    struct Case {
        // Kept as a float because the precision is the point: 0.1f widened to a double is about
        // 0.100000001490116, yet the text must be 0.1.
        float value;
        const char* written;
    };
    const Case cases[] = {
        // Whole numbers keep no fraction, as hand-written content has them.
        {0.0f, "0"},
        {-0.0f, "0"},
        {2.0f, "2"},
        {-4.0f, "-4"},
        // Others in the float's shortest spelling, not the double's.
        {0.1f, "0.1"},
        {-1.625f, "-1.625"},
        {1.3f, "1.3"},
        {-2.35f, "-2.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Compares the written text, as 2 and 2.0 are equal as numbers but not as content.
        // Negative zero must lose its sign as well.
        EXPECT_EQ(editor::ContentNumber(c.value).dump(), c.written);
    }
}

}  // namespace
