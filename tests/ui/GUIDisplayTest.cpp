// Debug overlays: the row rule of the label drawer and the frame-time display.

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Gui.h"
#include "support/TestSupport.h"
#include "ui/FPSDisplay.h"
#include "ui/GUIDisplay.h"

using engine::FPSDisplay;
using engine::GUIDisplay;
using engine::GUISide;
using platform::Rect;
using platform::Screen;
using platform::TextAnchor;

namespace {

// The screen size is static and the tests overwrite it, so the fixture saves it and puts it back
// for whatever runs next.
class GUIDisplayTest : public testing_support::RuntimeTest {
protected:
    GUIDisplayTest() : width_(Screen::width), height_(Screen::height) {}
    ~GUIDisplayTest() override {
        Screen::width = width_;
        Screen::height = height_;
    }

private:
    int width_, height_;
};

TEST_F(GUIDisplayTest, RowsAreSizedFromTheScreenHeight) {
    struct Case {
        int width, height, index;
        GUISide side;
        int fontSize;
        Rect rect;
        TextAnchor alignment;
    };
    // The font is 3% of the height and the row 2%, both with the fraction dropped; a row starts at
    // its index times the font size. At 1920 that is 57 and 38, so row 2 starts at 114. A side
    // that is neither Left nor Right aligns right.
    const Case cases[] = {
        {1080, 1920, 2, GUISide::Left, 57, {0, 114, 1080, 38}, TextAnchor::UpperLeft},
        {1080, 1920, 5, GUISide::Right, 57, {0, 285, 1080, 38}, TextAnchor::UpperRight},
        {540, 960, 0, GUISide::Right, 28, {0, 0, 540, 19}, TextAnchor::UpperRight},   // 28.8, 19.2
        {720, 1280, 3, GUISide::Left, 38, {0, 114, 720, 25}, TextAnchor::UpperLeft},  // 38.4, 25.6
        {720, 1280, 1, static_cast<GUISide>(7), 38, {0, 38, 720, 25}, TextAnchor::UpperRight},
    };
    const platform::Color green{0, 1, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " row " << c.index);
        // Set before the call, which works out its sizes from the current screen.
        Screen::width = c.width;
        Screen::height = c.height;
        const GUIDisplay::GUIInfo info = GUIDisplay::GetGUIInfo(c.index, green, c.side);
        EXPECT_EQ(info.guiStyle.fontSize, c.fontSize);
        EXPECT_EQ(info.rect, c.rect);
        EXPECT_EQ(info.guiStyle.alignment, c.alignment);
        EXPECT_EQ(info.guiStyle.normal.textColor, green);
    }
}

TEST_F(GUIDisplayTest, FrameTimeSettlesAndIsDrawnBlueInTheFirstRow) {
    Screen::width = 1080;
    Screen::height = 1920;
    StartRuntime();
    platform::Time::timeScale = 0;  // the game's time scale does not show
    auto* fps = runtime().world().Spawn("fps")->AddComponent<FPSDisplay>();
    EXPECT_EQ(fps->deltaTime, 0);

    runtime().Frame(1.0f / 60);
    // The display moves a tenth of the way towards each new frame time. From 0, one frame of 16.67
    // ms gives 1.67 ms, shown as 1.7 ms and 600 fps.
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.1f / 60);  // starts low: a very high rate shows first
    EXPECT_EQ(fps->text(), "1.7 ms (600 fps)");
    // Each frame leaves nine tenths of the gap, so after 300 more nothing visible is left of it.
    for (int i = 0; i < 300; ++i)
        runtime().Frame(1.0f / 60);
    EXPECT_EQ(fps->text(), "16.7 ms (60 fps)");

    const auto& drawn = platform::Gui::commands();
    // One label after some 300 frames: the list holds the latest frame's drawing and does not pile
    // up.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, platform::Gui::Command::Kind::Label);
    EXPECT_EQ(drawn[0].text, "16.7 ms (60 fps)");
    // Row 0 by the rule of the test above.
    EXPECT_EQ(drawn[0].rect, (Rect{0, 0, 1080, 38}));
    EXPECT_EQ(drawn[0].style.normal.textColor, GUIDisplay::blue);
    EXPECT_EQ(drawn[0].style.alignment, TextAnchor::UpperLeft);
}

}  // namespace
