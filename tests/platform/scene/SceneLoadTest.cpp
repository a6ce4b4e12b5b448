// Scene loads, templates with overrides, content paths and the content check.

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validator.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::Recorder;

namespace {

class SceneLoadTest : public testing_support::RuntimeTest {
protected:
    SceneLoadTest() {
        // The label is the first half of each journal entry, as in "a.OnDestroy", so the two
        // scenes can be told apart in one list.
        content.Write("scenes/A.json", R"({"objects": [
            {"id": "a", "components": [{"type": "test.Recorder", "label": "a", "recordUpdates": false}]}]})");
        content.Write("scenes/B.json", R"({"objects": [
            {"id": "b", "components": [{"type": "test.Recorder", "label": "b", "recordUpdates": false}]}]})");
    }
    // An alias for the recorder's static list: every Recorder in the process writes to it,
    // whichever scene or template it came from.
    std::vector<std::string>& journal = Recorder::journal;
};

TEST_F(SceneLoadTest, AsyncLoadCompletesNextFrameAfterTearingTheOldSceneDown) {
    StartRuntime("A");
    runtime().Frame();
    SceneObject* kept = runtime().world().Spawn("kept");
    auto* keptRecorder = kept->AddComponent<Recorder>();
    keptRecorder->label = "kept";
    keptRecorder->recordUpdates = false;
    // Without this the object would go down with scene A, and the reference taken below would turn
    // empty.
    Scenes::KeepAcrossLoads(kept);
    Ref<SceneObject> keptRef(kept);
    // Drops the entries of the first load and of the kept object's own setup, so the positions
    // compared below speak of this load alone.
    journal.clear();

    Scenes::Load("B", true);
    // The request alone changes nothing: A stays active until the frame has run.
    EXPECT_EQ(Scenes::ActiveName(), "A");
    runtime().Frame();  // the frame of the request has ended: the load lands now
    EXPECT_EQ(Scenes::ActiveName(), "B");
    // Gives the index of an entry's first appearance, or the journal's size when it is absent. The
    // ASSERT below therefore proves that "a.OnDestroy" was written at all before its place is
    // compared with "b.Awake".
    const auto pos = [&](const std::string& e) { return std::find(journal.begin(), journal.end(), e) - journal.begin(); };
    ASSERT_LT(pos("a.OnDestroy"), static_cast<long>(journal.size()));
    EXPECT_LT(pos("a.OnDestroy"), pos("b.Awake"));
    EXPECT_LT(pos("b.OnEnable"), pos("b.Start"));
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept.OnDestroy"), 0);
    // One recorder from scene B and the kept one; the recorder of scene A is gone.
    EXPECT_EQ(runtime().world().FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(SceneLoadTest, SyncLoadLandsAtThePhaseEndAndAMissingSceneKeepsTheOldOne) {
    StartRuntime("A");
    Scenes::Load("B", false);
    runtime().Frame();
    EXPECT_EQ(Scenes::ActiveName(), "B");
    // A load that fails must leave the running scene whole: the name stays B, the log names the
    // missing scene, and the single recorder counted at the end is still B's.
    Scenes::Load("Nowhere", false);
    runtime().Frame();
    EXPECT_EQ(Scenes::ActiveName(), "B");
    EXPECT_TRUE(log.Contains("Nowhere", true));
    EXPECT_EQ(runtime().world().FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(SceneLoadTest, NestedTemplatesTakeOverridesAndReferences) {
    // The ids "root" and "tip" belong to this template. Machine places it twice, so the same ids
    // occur in two instances without clashing.
    content.Write("templates/Part.json", R"({"objects": [
        {"id": "root", "name": "Part", "components": [{"type": "test.Recorder", "label": "part"}]},
        {"id": "tip", "parent": "root", "position": [0, 1, 0], "tag": "Balls",
         "components": [{"type": "test.Recorder", "label": "tip"}]}]})");
    // Overrides are keyed by the id inside the placed template, then by field, with components
    // keyed by their type. Only "left" has them; "right" shows that the template itself stays
    // unchanged. Neither entry gives a name, so both roots keep "Part".
    content.Write("templates/Machine.json", R"({"objects": [
        {"id": "m", "name": "Machine"},
        {"id": "left", "parent": "m", "template": "templates/Part.json", "position": [-2, 0, 0],
         "overrides": {"tip": {"position": [0, 3, 0], "components": {"test.Recorder": {"label": "left tip"}}},
                       "root": {"components": {"test.Recorder": {"label": "left part"}}}}},
        {"id": "right", "parent": "m", "template": "templates/Part.json", "position": [2, 0, 0], "active": false}]})");
    StartRuntime();
    std::string error;
    Template* t = runtime().content().LoadTemplate("templates/Machine.json", error);
    ASSERT_NE(t, nullptr) << error;
    SceneObject* m = Instantiate(t, Vector3(0, 0, 10), IdentityRotation());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->transform().childCount(), 2);
    SceneObject* left = m->transform().GetChild(0)->gameObject();
    SceneObject* leftTip = left->transform().GetChild(0)->gameObject();
    EXPECT_EQ(left->name, "Part");
    EXPECT_EQ(left->GetComponent<Recorder>()->label, "left part") << "the root by its id inside";
    EXPECT_EQ(m->transform().GetChild(1)->gameObject()->GetComponent<Recorder>()->label, "part");
    EXPECT_EQ(leftTip->GetComponent<Recorder>()->label, "left tip");
    EXPECT_FLOAT_EQ(leftTip->transform().position().y, 3);
    // The place adds up along the parents: Machine stands at (0, 0, 10), left at (-2, 0, 0) and
    // the overridden tip at (0, 3, 0), which gives (-2, 3, 10). Without the override y would be 1.
    EXPECT_FLOAT_EQ(leftTip->transform().position().x, -2);
    EXPECT_FLOAT_EQ(leftTip->transform().position().z, 10);
    SceneObject* rightTip = m->transform().GetChild(1)->GetChild(0)->gameObject();
    EXPECT_EQ(rightTip->GetComponent<Recorder>()->label, "tip");
    // The tip is not switched off itself; it is inactive because its parent "right" is.
    EXPECT_FALSE(rightTip->activeInHierarchy());
    // Only the active part woke.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tip.Awake"), 0);
    // The entry carries the overridden label, so overrides must be in place before Awake runs.
    // Applied later, it would read "tip.Awake" and break the check above as well.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "left tip.Awake"), 1);
    EXPECT_TRUE(runtime().content().problems().empty());
}

TEST_F(SceneLoadTest, ContentPathsMayNotLeaveTheContentFolder) {
    StartRuntime();
    // Three ways out: straight up, up after first going down, and an absolute path. In the second,
    // one ".." only cancels "assets" and the next one leaves the folder.
    for (const char* path : {"../secret.json", "assets/../../x.json", "/etc/passwd"}) {
        std::string error;
        EXPECT_FALSE(runtime().content().FilePath(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    // A ".." is not refused as such. This path comes down to scenes/A.json, which lies inside the
    // folder.
    EXPECT_TRUE(runtime().content().FilePath("assets/../scenes/A.json", error)) << error;
}

// The content check reports each problem as file: object: field: message.
class ValidateTest : public testing_support::EngineTest {
protected:
    // Checks a content folder holding the minimal project and one more file.
    static std::vector<std::string> Check(const std::string& file, const std::string& text) {
        return Check({{file, text}});
    }
    // Builds a throwaway content folder and returns the report as plain text, so nothing in the
    // result refers to the folder, world or content that end with this call. The folder is
    // declared first and so destroyed last, after the Content that reads from it.
    static std::vector<std::string> Check(const std::vector<std::pair<std::string, std::string>>& files) {
        testing_support::TempDir dir;
        dir.Write("project.json", testing_support::MinimalProjectJson());
        for (const auto& [file, text] : files) dir.Write(file, text);
        World world;
        Content c(Content::Options{dir.path(), false});
        std::vector<std::string> lines;
        const ValidationReport report = ValidateContent(c, world);
        for (const auto& p : report.problems()) lines.push_back(p.ToString());
        return lines;
    }
};

TEST_F(ValidateTest, CleanContentHasNoProblems) {
    EXPECT_TRUE(Check("scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "test.Recorder"}]}]})")
                    .empty());
}

TEST_F(ValidateTest, ReportsPreciseProblems) {
    // The number cases sit just past a limit. 1e400 is more than a double can hold (about
    // 1.8e308), while 1e39 fits a double but not a float (about 3.4e38). The layer 4294967297 is
    // 2^32 + 1, which would pass for layer 1 if it were cut to 32 bits. The 300 nested brackets
    // exceed the limit of 256.
    struct Case {
        const char* file;
        std::string text;
        // The start of the first reported line, as file: object: field: message. A dash fills a
        // place that does not apply, such as the object and field of a file that could not be
        // parsed.
        const char* expected;
    } cases[] = {
        {"scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "test.Recorder", "label": 3}]}]})",
         "scenes/Main.json: r: test.Recorder.label: expected a text"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "test.Recorder", "lable": "x"}]}]})",
         "scenes/Main.json: r: test.Recorder.lable: unknown field"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "NoSuchThing"}]}]})",
         "scenes/Main.json: r: components[0]: \"NoSuchThing\" is not a known component type"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "tag": "Nope"}]})",
         "scenes/Main.json: r: tag: \"Nope\" is not a project tag"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "parent": "ghost"}]})",
         "scenes/Main.json: r: parent: no object with id \"ghost\""},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "template": "../outside.json"}]})",
         "scenes/Main.json: r: template: ../outside.json: the content path \"../outside.json\" leaves the content folder"},
        {"templates/Two.json", R"({"objects": [{"id": "a"}, {"id": "b"}]})",
         "templates/Two.json: -: objects: a template needs exactly one root object, it has 2"},
        {"assets/Broken.json", R"({"type": "NoSuchAsset"})",
         "assets/Broken.json: -: -: \"NoSuchAsset\" is not a known data asset type"},
        {"scenes/Main.json", "{ not json",
         "scenes/Main.json: -: -: not valid JSON"},
        // Numbers: beyond a double the file cannot be read; beyond the field's type it is refused.
        {"scenes/Main.json", R"({"objects": [{"id": "r", "position": [1e400, 0, 0]}]})",
         "scenes/Main.json: -: -: holds a number that cannot be read"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "position": [0, 1e39, 0]}]})",
         "scenes/Main.json: r: position[1]: 1e+39 is out of range"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "layer": 4294967297}]})",
         "scenes/Main.json: r: layer: no layer 4294967297"},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "test.Recorder", "recordUpdates": 2}]}]})",
         "scenes/Main.json: r: test.Recorder.recordUpdates: expected true or false"},
        {"scenes/Main.json", std::string(300, '[') + std::string(300, ']'),
         "scenes/Main.json: -: -: nested deeper than 256 levels"},
        // Every file a content file names is checked, not only when it is drawn.
        {"materials/Picture.json", R"({"type": "Material", "_BaseMap": "../../etc/passwd"})",
         "materials/Picture.json: Picture: _BaseMap: the content path \"../../etc/passwd\" leaves the content folder"},
        {"materials/Picture.json", R"({"type": "Material", "_BaseMap": "textures/missing.png"})",
         "materials/Picture.json: Picture: _BaseMap: no such content file: \"textures/missing.png\""},
        {"scenes/Main.json", R"({"objects": [{"id": "r", "components": [{"type": "SpriteRenderer", "sprite": "/etc/passwd"}]}]})",
         "scenes/Main.json: r: SpriteRenderer.sprite: the content path \"/etc/passwd\" is absolute"},
    };
    for (const Case& c : cases) {
        const auto lines = Check(c.file, c.text);
        // Guards front() below, which must not be called on an empty list. A failure here ends the
        // whole test, so later cases do not run.
        ASSERT_FALSE(lines.empty()) << c.text;
        // Compares only as many characters as the case gives, so a message may go on with details,
        // such as the parser's own words after "not valid JSON". Problems after the first are not
        // looked at.
        EXPECT_EQ(lines.front().substr(0, std::string(c.expected).size()), c.expected) << c.text;
    }
}

// A device template is wired by the level that places it: its own checks
// run on each placed instance, not on the bare template.
TEST_F(ValidateTest, DeviceTemplatesAreCheckedWherePlaced) {
    // This button names nothing to switch, which is the very thing its own check complains about
    // once it is placed.
    const std::string button = R"({"objects": [{"id": "b", "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "Obstacles.Button"}]}]})";
    EXPECT_TRUE(Check("templates/devices/Button.json", button).empty());
    // The same button, now placed by a level that leaves it unwired.
    const auto lines = Check({{"templates/devices/Button.json", button},
                              {"templates/levels/L.json", R"({"objects": [{"id": "level"},
                                {"id": "press", "parent": "level", "template": "templates/devices/Button.json"}]})"}});
    // Exactly one line: the template file is in this folder too and must still add no problem of
    // its own. The line names the level and its id "press", where the wiring has to be added, not
    // the button's inner id "b".
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "templates/levels/L.json: press: _activatableTargets: a button needs something to switch");
}

}  // namespace
