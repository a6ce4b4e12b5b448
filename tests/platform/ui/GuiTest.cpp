// The immediate-mode GUI: what a pass records, when a button answers a
// click, and what the GUI overlay gets to draw.

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Gui.h"

using namespace platform;

namespace {

struct GuiUser : Behaviour {
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        user = runtime().world().Spawn("gui")->AddComponent<GuiUser>();
    }
    // One frame with the pointer at `guiPoint` (top left origin).
    void Frame(bool pressed, Vector2 guiPoint) {
        Pointer::Feed(pressed, {guiPoint.x, Screen::height - guiPoint.y});
        runtime().Frame();
    }
    GuiUser* user = nullptr;
};

TEST_F(GuiTest, ButtonAnswersTrueOnTheReleaseOfAPressInside) {
    const Rect button{100, 100, 200, 80};  // y 100..180 from the top
    std::vector<bool> answers;
    user->draw = [&] { answers.push_back(Gui::Button(button, "Go")); };

    struct Case {
        const char* what;
        Vector2 down, up;
        bool clicked;
    };
    const Case cases[] = {
        {"press and release inside", {150, 120}, {250, 170}, true},
        {"press outside, release inside", {150, 300}, {150, 120}, false},
        {"press inside, release outside", {150, 120}, {150, 300}, false},
        {"y is measured from the top", {150, 1920 - 120}, {150, 1920 - 120}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        Frame(true, c.down);
        Frame(true, c.up);
        Frame(false, c.up);
        Frame(false, c.up);
        EXPECT_EQ(answers, (std::vector<bool>{false, false, c.clicked, false}));
    }
}

TEST_F(GuiTest, PassRecordsCallsWithStylesAndHeldButtons) {
    GuiStyle big;
    big.fontSize = 40;
    big.alignment = TextAnchor::MiddleRight;
    big.normal.textColor = {1, 0, 0, 1};
    user->draw = [&] {
        Gui::Box({0, 0, 300, 300}, "panel");
        Gui::Label({10, 10, 280, 40}, "score", big);
        Gui::Button({10, 60, 100, 50}, "ok");
    };
    Frame(true, {50, 80});  // held on the button
    const auto& drawn = Gui::commands();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, Gui::Command::Kind::Box);
    EXPECT_EQ(drawn[0].style.normal.background, Gui::skin().box.normal.background);
    EXPECT_EQ(drawn[1].kind, Gui::Command::Kind::Label);
    EXPECT_EQ(drawn[1].text, "score");
    EXPECT_EQ(drawn[1].style.fontSize, 40);
    EXPECT_EQ(drawn[1].style.alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(drawn[1].style.normal.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(drawn[2].kind, Gui::Command::Kind::Button);
    EXPECT_TRUE(drawn[2].held);
    Frame(true, {500, 500});  // dragged off: no longer drawn pressed
    EXPECT_FALSE(Gui::commands()[2].held);
}

TEST_F(GuiTest, OverlayDrawsTheLatestCompletePass) {
    // The render hook runs before the frame's GUI pass, as the window's does.
    std::vector<size_t> seenAtRender;
    runtime().hooks().render = [&] { seenAtRender.push_back(Gui::LastPass().size()); };
    int labels = 2;
    user->draw = [&] {
        for (int i = 0; i < labels; ++i)
            Gui::Label({0, 0, 10, 10}, "x");
    };
    runtime().Frame();
    runtime().Frame();
    EXPECT_EQ(Gui::LastPass().size(), 2u);  // drawn after the frame, as the window does
    labels = 0;  // stops drawing: the next render shows the last pass, then nothing
    runtime().Frame();
    EXPECT_EQ(Gui::LastPass().size(), 2u);
    runtime().Frame();
    EXPECT_TRUE(Gui::LastPass().empty());
    EXPECT_EQ(seenAtRender, (std::vector<size_t>{0, 2, 2, 0}));
}

}  // namespace
