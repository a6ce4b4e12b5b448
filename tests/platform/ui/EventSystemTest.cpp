// Click handling: a press and a release on the same widget is one click;
// anything else is none. Toggles, sliders and input fields on the same path.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using platform::Pointer;
using platform::Vector2;
using namespace platform::ui;

namespace {

class EventSystemTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        runtime().world().Spawn("events")->AddComponent<EventSystem>();
    }
    Button* MakeButton(const std::string& name, Vector2 center, int* clicks) {
        Image* image = MakeImage(name, canvas->transform(), center, {200, 100});
        auto* b = image->gameObject()->AddComponent<Button>();
        b->onClick.AddListener(this, [clicks] { ++*clicks; });
        return b;
    }
    // One frame with the pointer pressed or not at `at`.
    void Frame(bool pressed, Vector2 at) {
        Pointer::Feed(pressed, at);
        runtime().Frame();
    }
    void Tap(Vector2 down, Vector2 up) {
        Frame(true, down);
        Frame(true, up);
        Frame(false, up);
    }

    Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, PressAndReleaseOnTheSameButtonClicksOnce) {
    int a = 0, b = 0;
    Button* buttonA = MakeButton("a", {300, 300}, &a);
    MakeButton("b", {700, 300}, &b);
    runtime().Frame();

    Frame(true, {300, 300});
    EXPECT_TRUE(buttonA->isPressed());
    EXPECT_EQ(buttonA->targetGraphic->tint(), buttonA->pressedColor);  // the pressed look
    Frame(true, {450, 290});  // dragged off: the button looks normal again
    EXPECT_FALSE(buttonA->isPressed());
    EXPECT_EQ(buttonA->targetGraphic->tint(), buttonA->normalColor);
    Frame(true, {310, 290});  // and back on
    EXPECT_TRUE(buttonA->isPressed());
    EXPECT_EQ(a, 0);  // nothing until the release
    Frame(false, {310, 290});
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(buttonA->isPressed());
    EXPECT_EQ(buttonA->targetGraphic->tint(), buttonA->normalColor);

    struct Case {
        const char* what;
        Vector2 down, up;
    };
    const Case none[] = {
        {"press on a, release on b", {300, 300}, {700, 300}},
        {"press on a, release outside", {300, 300}, {300, 900}},
        {"press outside, release on a", {300, 900}, {300, 300}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        Tap(c.down, c.up);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 0);
    }
    Tap({700, 300}, {700, 300});
    EXPECT_EQ(b, 1);

    // A second event system (say, one kept across loads) clicks nothing twice.
    runtime().world().Spawn("more events")->AddComponent<EventSystem>();
    runtime().Frame();
    Tap({700, 300}, {700, 300});
    EXPECT_EQ(b, 2);
}

TEST_F(EventSystemTest, CoveredOrDisabledButtonsDoNotClick) {
    int clicks = 0;
    Button* button = MakeButton("button", {300, 300}, &clicks);
    runtime().Frame();

    button->interactable = false;
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(clicks, 0);
    button->interactable = true;

    // A panel drawn over the button shields it.
    Image* cover = MakeImage("cover", canvas->transform(), {300, 300}, {400, 400});
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(clicks, 0);
    cover->raycastTarget = false;  // ... unless it lets the pointer through
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(clicks, 1);

    // A label on the button passes the press to it.
    cover->gameObject()->SetActive(false);
    auto* label = MakeRect("label", button->transform(), {0, 0}, {0, 0});
    label->anchorMin = {0, 0};
    label->anchorMax = {1, 1};
    label->gameObject()->AddComponent<Text>()->text = "GO";
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ToggleFlipsSliderFollowsAndInputFieldEndsEdit) {
    Image* toggleImage = MakeImage("toggle", canvas->transform(), {100, 100}, {100, 100});
    auto* toggle = toggleImage->gameObject()->AddComponent<Toggle>();
    std::vector<bool> toggled;
    toggle->onValueChanged.AddListener(this, [&](bool v) { toggled.push_back(v); });

    // Slider over x 200..600.
    Image* sliderImage = MakeImage("slider", canvas->transform(), {400, 500}, {400, 40});
    auto* slider = sliderImage->gameObject()->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.AddListener(this, [&](float v) { values.push_back(v); });

    Image* fieldImage = MakeImage("field", canvas->transform(), {500, 900}, {400, 80});
    auto* field = fieldImage->gameObject()->AddComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener(this, [&](std::string s) { ended.push_back(s); });
    runtime().Frame();

    Tap({100, 100}, {100, 100});
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(toggled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(toggle->isOn());

    Frame(true, {300, 500});              // a quarter across
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds away from zero
    Frame(true, {700, 500});              // dragged past the end
    Frame(false, {700, 500});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(values, (std::vector<float>{3, 10}));

    Tap({500, 900}, {500, 900});
    ASSERT_TRUE(field->isFocused());
    auto* events = EventSystem::current();
    events->SendText("Gl");
    events->SendText("ü");
    events->SendBackspace();  // removes the whole two-byte character
    events->SendText("oop");
    EXPECT_EQ(field->text(), "Gloop");
    Tap({100, 900}, {100, 900});  // pressing elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Gloop"}));
}

}  // namespace
