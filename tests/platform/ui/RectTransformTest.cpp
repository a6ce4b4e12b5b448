// Canvas scaling and rect transform layout: anchors, pivot, nesting and
// scale, at the reference size and at a smaller window.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using platform::Rect;
using platform::Vector2;
using platform::ui::Canvas;
using platform::ui::RectTransform;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST(CanvasScaleTest, MatchesWidthOrHeightLogarithmically) {
    const ScaleCase cases[] = {
        {1080, 1920, 0.5f, 1.0f},                               // the reference size
        {540, 960, 0.0f, 0.5f},                                 // same shape, half size
        {540, 960, 1.0f, 0.5f},      {1080, 1080, 0.0f, 1.0f},  // square: width decides
        {1080, 1080, 1.0f, 0.5625f},                            // height decides: 1080 / 1920
        {1080, 1080, 0.5f, 0.75f},                              // geometric mean of 1 and 0.5625
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        EXPECT_NEAR(Canvas::ScaleFor({1080, 1920}, c.match, c.width, c.height), c.scale, 1e-5f);
    }
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 1920}, 0.5f, 0, 0), 1.0f);  // no screen yet
}

TEST(CanvasScaleTest, ExpandingFitsTheWholeReferenceInAnyWindowShape) {
    struct Case {
        int width, height;
        float scale;
        Vector2 canvas;  // the layout rectangle's size in canvas units
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},        // the reference itself
        {540, 960, 0.5f, {1080, 1920}},          // same shape
        {960, 540, 0.28125f, {3413.33f, 1920}},  // landscape: the height decides
        {400, 960, 0.37037f, {1080, 2592}},      // narrow: the width decides
        {1080, 1080, 0.5625f, {1920, 1920}},     // square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const float s = Canvas::ScaleFor({1080, 1920}, Canvas::ScreenMatchMode::Expand, 0.5f,
                                         c.width, c.height);
        EXPECT_NEAR(s, c.scale, 1e-4f);
        // Never smaller than the reference along either side.
        EXPECT_NEAR(c.width / s, c.canvas.x, 0.5f);
        EXPECT_NEAR(c.height / s, c.canvas.y, 0.5f);
    }
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 1920}, Canvas::ScreenMatchMode::Expand, 0.5f, 0, 0),
                    1.0f);
    // Matching keeps its blend whatever the mode's default is.
    EXPECT_NEAR(Canvas::ScaleFor({1080, 1920}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.5f,
                                 1080, 1080),
                0.75f, 1e-5f);
}

class RectTransformTest : public ui_test::UiTest {};

TEST_F(RectTransformTest, AnchorsAndPivotAtTwoWindowSizes) {
    Canvas* canvas = MakeCanvas();
    // A bar stretched across the top, 200 high, 40 in from each side.
    RectTransform* bar = MakeRect("bar", canvas->transform(), {0, 0}, {-80, 200});
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->anchoredPosition = {0, -20};
    // A 100×50 box in the bar's lower right corner, pivot at its own corner.
    RectTransform* box = MakeRect("box", bar->transform(), {0, 0}, {100, 50});
    box->anchorMin = box->anchorMax = {1, 0};
    box->pivot = {1, 0};
    box->anchoredPosition = {-10, 10};

    ExpectRect(bar->GetWorldRect(), {40, 1700, 1000, 200});
    ExpectRect(box->GetWorldRect(), {930, 1710, 100, 50});
    ExpectRect(box->rect(), {-100, 0, 100, 50});

    SetScreen(540, 960);  // half size: everything halves
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    ExpectRect(bar->GetWorldRect(), {20, 850, 500, 100});
    ExpectRect(box->GetWorldRect(), {465, 855, 50, 25});

    SetScreen(1080, 1080);  // wider than the reference: the canvas grows in width
    const float s = canvas->scaleFactor();
    EXPECT_NEAR(canvas->layoutRect().width * s, 1080, 1e-3f);
    EXPECT_NEAR(canvas->layoutRect().height * s, 1080, 1e-3f);
    ExpectRect(bar->GetWorldRect(), {40 * s, 1080 - 220 * s, 1080 - 80 * s, 200 * s});
}

TEST_F(RectTransformTest, ScaleAppliesAroundThePivotToChildrenToo) {
    Canvas* canvas = MakeCanvas();
    RectTransform* popup = MakeRect("popup", canvas->transform(), {540, 960}, {400, 200});
    RectTransform* inner = MakeRect("inner", popup->transform(), {0, 0}, {100, 100});
    inner->anchorMin = inner->anchorMax = {0, 0};
    inner->pivot = {0, 0};  // at the popup's lower left corner
    popup->transform().SetLocalScale({0.5f, 0.5f, 1});

    ExpectRect(popup->GetWorldRect(), {440, 910, 200, 100});
    ExpectRect(inner->GetWorldRect(), {440, 910, 50, 50});
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsKeepsStretch) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("r", canvas->transform(), {0, 0}, {0, 0});
    r->anchorMin = {0.25f, 0};
    r->anchorMax = {0.75f, 0};
    r->SetSizeWithCurrentAnchors({600, 80});
    EXPECT_FLOAT_EQ(r->sizeDelta.x, 60);  // 600 − half of 1080
    EXPECT_FLOAT_EQ(r->rect().width, 600);
}

}  // namespace
