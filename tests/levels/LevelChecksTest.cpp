// `gloop validate` over whole levels: every key needs a door of its colour
// in the level and every door a key (a key hidden in a box counts by its
// item template's colour), each problem named by file, object and field.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "levels/LevelChecks.h"
#include "platform/app/CommandLine.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Validator.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

constexpr const char* kLevel = "templates/Level.json";

// Objects of a level, each under the level's root ("level") unless told.
std::string KeyAt(const char* id, int colour, bool underLevel = true) {
    return fmt::format(R"({{"id": "{0}", {2}"components": [
      {{"type": "Rigidbody", "isKinematic": true}},
      {{"type": "Key", "_type": {1}, "_rigidBody": {{"ref": "{0}", "component": "Rigidbody"}}}}]}})",
                       id, colour, underLevel ? R"("parent": "level", )" : "");
}
std::string DoorAt(const char* id, int colour) {
    return fmt::format(R"({{"id": "{0}", "parent": "level", "components": [
      {{"type": "Obstacles.Door", "_keyType": {1}, "_openOffset": [0, 2, 0],
       "_lock": {{"ref": "{0}Lock", "component": "Obstacles.Lock"}}}}]}},
    {{"id": "{0}Lock", "parent": "{0}", "components": [{{"type": "Obstacles.Lock"}}]}})",
                       id, colour);
}
// itemType 2 is a key, 0 one item at random.
std::string BoxAt(const char* id, int itemType) {
    return fmt::format(R"({{"id": "{0}", "parent": "level", "components": [
      {{"type": "Rigidbody", "isKinematic": true}},
      {{"type": "DraggableObjects.BoxWithItem", "_itemType": {1},
       "_itemContainer": {{"asset": "assets/Items.json"}},
       "_rigidBody": {{"ref": "{0}", "component": "Rigidbody"}}}}]}})",
                       id, itemType);
}

// A tree of `objects` under a root that is a level, or a plain object.
std::string Tree(bool level, const std::vector<std::string>& objects) {
    std::string out = fmt::format(R"({{"objects": [{{"id": "level", "components": [{}]}})",
                                  level ? R"({"type": "core.level.GameLevel"})" : "");
    for (const std::string& o : objects)
        out += ",\n    " + o;
    return out + "]}";
}

// A level object the level hides until some action shows it.
std::string Hidden(std::string object) {
    return object.insert(1, R"("active": false, )");
}

class LevelChecksTest : public ::testing::Test {
protected:
    // The item container's key is green (1); `nested` is a template holding
    // a red key (2), for a level that places it as an instance.
    LevelChecksTest() {
        dir.Write("project.json", testing_support::MinimalProjectJson());
        dir.Write("templates/GreenKey.json", R"({"objects": [)" + KeyAt("key", 1, false) + "]}");
        dir.Write("templates/Nested.json", Tree(false, {KeyAt("redKey", 2)}));
        const char* item = R"({"Object": {"template": "templates/GreenKey.json"}})";
        dir.Write("assets/Items.json", fmt::format(R"({{"type": "DraggableObjects.ItemContainer",
            "Sword": {0}, "Key": {0}, "Core": {0}, "Box": {0}, "ItemBox": {0}}})",
                                                   item));
    }

    // The problems `gloop validate` finds in the level file, as it prints them.
    std::vector<std::string> LevelProblems(const std::string& level) {
        dir.Write(kLevel, level);
        platform::StaticState::ResetAll();
        platform::World world;
        platform::Content content(platform::Content::Options{dir.path(), false});
        const platform::ValidationReport report = platform::ValidateContent(content, world);
        std::vector<std::string> out;
        for (const platform::ContentProblem& p : report.problems())
            if (p.file == kLevel) out.push_back(p.ToString());
        return out;
    }

    platform::Log::Capture log;
    TempDir dir;
};

TEST_F(LevelChecksTest, KeysAndDoorsOfALevelComeInColours) {
    const std::string noDoorGreen =
        "templates/Level.json: key: _type: no door of this key's colour (Green) in the level";
    const std::string noKeyRed =
        "templates/Level.json: door: _keyType: no key of this door's colour (Red) in the level";
    struct Case {
        const char* what;
        std::string tree;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a key and a door of one colour", Tree(true, {KeyAt("key", 1), DoorAt("door", 1)}), {}},
        {"a key hidden at the start still opens its door",
         Tree(true, {Hidden(KeyAt("key", 1)), Hidden(DoorAt("door", 1))}),
         {}},
        {"a key alone", Tree(true, {KeyAt("key", 1)}), {noDoorGreen}},
        {"a door alone", Tree(true, {DoorAt("door", 2)}), {noKeyRed}},
        {"a key and a door of other colours",
         Tree(true, {KeyAt("key", 1), DoorAt("door", 2)}),
         {noDoorGreen, noKeyRed}},
        // Two doors of one colour open with one key each; the check is by colour.
        {"gold key, two gold doors",
         Tree(true, {KeyAt("key", 0), DoorAt("door", 0), DoorAt("door2", 0)}),
         {}},
        {"a box hiding a green key opens a green door",
         Tree(true, {BoxAt("box", 2), DoorAt("door", 1)}),
         {}},
        {"a box hiding a green key, a red door",
         Tree(true, {BoxAt("box", 2), DoorAt("door", 2)}),
         {"templates/Level.json: box: _itemType: no door of its hidden key's colour (Green) in "
          "the level",
          noKeyRed}},
        // A random item may not be a key: no door can count on it.
        {"a box of a random item",
         Tree(true, {BoxAt("box", 0), DoorAt("door", 1)}),
         {"templates/Level.json: door: _keyType: no key of this door's colour (Green) in the "
          "level"}},
        {"a key inside a nested template, named by the instance",
         Tree(true, {R"({"id": "chest", "parent": "level", "template": "templates/Nested.json"})"}),
         {"templates/Level.json: chest/redKey: _type: no door of this key's colour (Red) in the "
          "level"}},
        // Only levels are checked: a device template holds one half on purpose.
        {"not a level", Tree(false, {KeyAt("key", 1), DoorAt("door", 2)}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LevelProblems(c.tree), c.problems);
    }
}

// The valve's own check already names an empty target list; in a level it
// comes out of the same pass with the same form.
TEST_F(LevelChecksTest, AValveWithoutTargetsIsReported) {
    const std::vector<std::string> problems =
        LevelProblems(Tree(true, {R"({"id": "valve", "parent": "level", "components": [
          {"type": "Valve", "_rotationAngle": 90, "_rotatingObject": {"ref": "valve", "component": "Transform"}}]})"}));
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "templates/Level.json: valve: _activatableTargets: a valve needs "
                            "something to drive"}));
}

TEST(LevelChecksNamesTest, KeyColoursByName) {
    EXPECT_EQ(core::level::KeyTypeName(KeyType::Gold), "Gold");
    EXPECT_EQ(core::level::KeyTypeName(KeyType::Green), "Green");
    EXPECT_EQ(core::level::KeyTypeName(KeyType::Red), "Red");
    EXPECT_EQ(core::level::KeyTypeName(static_cast<KeyType>(7)), "KeyType 7");
}

}  // namespace
