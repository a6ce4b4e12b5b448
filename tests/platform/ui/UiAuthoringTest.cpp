// UI authored in content: the widgets' fields read from JSON, a button's
// authored call reaching a registered method, and the content check of
// those calls.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/Pointer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Target of the authored call. It counts instead of setting a flag, so a call made twice for one
// click would show as 2.
struct UiReceiver : Behaviour {
  int clicks = 0;
  void Clicked() { ++clicks; }
};
// The registered name has to match the "type" and "component" strings in kMenu, since the template
// finds the class by that text. Clicked is registered as an action too, which is what lets
// "method" name it.
GLOOP_REGISTER(UiReceiver, "test.UiReceiver");
GLOOP_UI_ACTION(UiReceiver, Clicked);

// With matchWidthOrHeight at 1 the height alone sets the scale. The label's anchors span its
// parent and its sizeDelta is zero, so its rectangle is exactly the button's.
constexpr const char *kMenu = R"({"objects": [
  {"id": "canvas", "components": [
    {"type": "UI.Canvas", "matchWidthOrHeight": 1, "sortingOrder": 2},
    {"type": "UI.GraphicRaycaster"},
    {"type": "test.UiReceiver"}]},
  {"id": "start", "parent": "canvas", "components": [
    {"type": "UI.RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
     "anchoredPosition": [0, 400], "sizeDelta": [600, 200]},
    {"type": "UI.Image", "color": "#ffaa00", "cornerRadius": 40},
    {"type": "UI.Button", "onClick": [{"target": {"ref": "canvas", "component": "test.UiReceiver"},
                                       "method": "%METHOD%"}]}]},
  {"id": "label", "parent": "start", "components": [
    {"type": "UI.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "UI.Text", "text": "PLAY", "fontSize": 96, "alignment": 4, "bold": true}]},
  {"id": "events", "parent": "canvas", "components": [{"type": "UI.EventSystem"}]}]})";

// Fills the placeholder in a copy, so kMenu itself stays unchanged. The 8 is the length of
// %METHOD%; if the placeholder were renamed, find would return npos and replace would throw.
std::string Menu(const std::string &method) {
  std::string s = kMenu;
  s.replace(s.find("%METHOD%"), 8, method);
  return s;
}

class UiAuthoringTest : public ui_test::UiTest {
protected:
  // Holds back the StartRuntime() of UiTest::SetUp: the first test has to write its template
  // before starting, and the content check uses a World and Content of its own.
  void SetUp() override {}
};

TEST_F(UiAuthoringTest, AuthoredButtonCallsTheRegisteredMethod) {
  content.Write("templates/ui/Menu.json", Menu("Clicked"));
  StartRuntime();
  SetScreen(540, 960);
  std::string error;
  Template *t =
      runtime().content().LoadTemplate("templates/ui/Menu.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject *menu = Instantiate(t, Vector3(0), IdentityRotation());
  ASSERT_TRUE(menu);
  runtime().Frame();

  auto *canvas = menu->GetComponent<ui::Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 2);
  // Height decides: 960 / 1920 = 0.5.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  auto *label = menu->GetComponentInChildren<ui::Text>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_TRUE(label->bold);
  // The 4 written in the JSON reads back as MiddleCenter.
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  // 600×200 centred 400 units up from the bottom: at half scale.
  EXPECT_EQ(label->screenRect(), (Rect{120, 150, 300, 100}));

  auto *receiver = menu->GetComponent<UiReceiver>();
  // One frame with the pointer down and one with it up make a click. The point is the middle of
  // the button on screen: 120 + 300 / 2 = 270 and 150 + 100 / 2 = 200.
  for (bool pressed : {true, false}) {
    Pointer::Feed(pressed, {270, 200});
    runtime().Frame();
  }
  EXPECT_EQ(receiver->clicks, 1);
}

TEST_F(UiAuthoringTest, ContentCheckReportsBadCallsAndCanvasSettings) {
  struct Case {
    const char *what;
    std::string menu;
    const char *field;
    const char *message;
  };
  // 23 is the length of the text being replaced, so it must change along with the spacing in
  // kMenu. The new value 2 lies outside 0..1.
  std::string badCanvas = Menu("Clicked");
  badCanvas.replace(badCanvas.find("\"matchWidthOrHeight\": 1"), 23,
                    "\"matchWidthOrHeight\": 2");
  std::string noTarget = Menu("Clicked");
  // Swaps the whole 49-character target object for null; the method name stays valid, so the
  // missing target is the one thing wrong.
  noTarget.replace(
      noTarget.find(
          "{\"ref\": \"canvas\", \"component\": \"test.UiReceiver\"}"),
      49, "null");
  const Case cases[] = {
      {"unknown method", Menu("Clickd"), "onClick[0]",
       "no method \"Clickd\" on the target"},
      {"no target", noTarget, "onClick[0]", "the call has no target"},
      {"canvas match", badCanvas, "matchWidthOrHeight", "must be within 0..1"},
  };
  // A directory, World and Content per case keep one case's problem out of the next report.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    dir.Write("project.json", testing_support::MinimalProjectJson());
    dir.Write("templates/ui/Menu.json", c.menu);
    World world;
    Content files(Content::Options{dir.path(), false});
    const ValidationReport report = ValidateContent(files, world);
    std::string all;
    for (const auto &p : report.problems())
      all += p.ToString() + "\n";
    // Exactly one problem means the rest of the menu passes the check. On failure the message
    // lists everything that was reported.
    ASSERT_EQ(report.problems().size(), 1u) << all;
    const std::string line = report.problems()[0].ToString();
    EXPECT_NE(line.find(c.field), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
  }
}

} // namespace
