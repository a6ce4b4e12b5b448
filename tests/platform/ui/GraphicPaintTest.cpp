// What canvas graphics ask to be drawn: horizontal fills from either side
// with their texture coordinates, rounded corners and text sizes in screen
// pixels, and the tints the widgets put on them.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using ui::Image;

namespace {

// One draw call of whichever kind. The texture coordinates are filled in for sprites only, and
// `size` stays 0 for them.
struct Recorded {
    std::string kind;
    Rect rect;
    Vector2 uvMin{0}, uvMax{0};
    float size = 0;  // rounding or font size
    Color color;
};

// Keeps the calls in the order they arrive and drops the texture names and text strings. The list
// is not cleared between paints, so tests that reuse a painter look at calls.back().
class RecordingPainter : public ui::UiPainter {
public:
    std::vector<Recorded> calls;
    void FillRect(const Rect& r, const Color& c, float rounding) override {
        calls.push_back({"fill", r, {}, {}, rounding, c});
    }
    void Sprite(const Rect& r, const std::string&, const Vector2& uvMin, const Vector2& uvMax,
                const Color& c) override {
        calls.push_back({"sprite", r, uvMin, uvMax, 0, c});
    }
    void Text(const Rect& r, const std::string&, float fontSize, bool, TextAnchor,
              const Color& c) override {
        calls.push_back({"text", r, {}, {}, fontSize, c});
    }
};

TEST(ImagePaintTest, HorizontalFillShowsPartOfTheRectAndTexture) {
    struct Case {
        Image::OriginHorizontal origin;
        float amount;
        Rect shown;
        float uMin, uMax;
    };
    const Rect full{100, 50, 200, 40};
    // A quarter of the 200 width is 50. From the left that is x 100..150 with u 0..0.25; from the
    // right it starts at 300 - 50 = 250 with u 0.75..1, so the texture is cut and not squeezed.
    const Case cases[] = {
        {Image::OriginHorizontal::Left, 0.25f, {100, 50, 50, 40}, 0, 0.25f},
        {Image::OriginHorizontal::Right, 0.25f, {250, 50, 50, 40}, 0.75f, 1},
        {Image::OriginHorizontal::Left, 1.5f, {100, 50, 200, 40}, 0, 1},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.origin) << " " << c.amount);
        Image image;
        image.type = Image::Type::Filled;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        image.sprite = "textures/bar.png";
        RecordingPainter p;
        // Paint gets its rect and scale as arguments, so this image needs no canvas or scene
        // object.
        image.Paint(p, full, 1);
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0].rect, c.shown);
        EXPECT_FLOAT_EQ(p.calls[0].uvMin.x, c.uMin);
        EXPECT_FLOAT_EQ(p.calls[0].uvMax.x, c.uMax);
        EXPECT_EQ(p.calls[0].uvMin.y, 0);
        EXPECT_EQ(p.calls[0].uvMax.y, 1);
    }
    Image empty;
    empty.type = Image::Type::Filled;
    empty.fillAmount = 0;
    RecordingPainter p;
    empty.Paint(p, full, 1);
    // An amount of 0 makes no call at all, rather than one with a zero-width rect.
    EXPECT_TRUE(p.calls.empty());
    Image simple;  // a simple image ignores the fill amount
    simple.fillAmount = 0;
    simple.cornerRadius = 30;
    // With no sprite set the image goes out as a plain fill, and the radius becomes 30 × 0.5 = 15.
    simple.Paint(p, full, 0.5f);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].kind, "fill");
    EXPECT_EQ(p.calls[0].rect, full);
    EXPECT_FLOAT_EQ(p.calls[0].size, 15);  // canvas units to pixels
}

class WidgetTintTest : public ui_test::UiTest {};

TEST_F(WidgetTintTest, ButtonsAndTogglesTintTheirGraphics) {
    auto* canvas = MakeCanvas();
    Image* image = MakeImage("button", canvas->transform(), {540, 960}, {400, 200});
    image->color = {1, 0.5f, 0, 1};
    auto* button = image->gameObject()->AddComponent<ui::Button>();
    Image* check = MakeImage("check", canvas->transform(), {100, 100}, {50, 50});
    auto* toggle = check->gameObject()->AddComponent<ui::Toggle>();
    toggle->graphic = check;
    // Without a target graphic the check image serves only as the toggle's mark.
    toggle->targetGraphic.reset();
    runtime().Frame();

    RecordingPainter p;
    image->Paint(p, image->screenRect(), canvas->scaleFactor());
    // The enabled button leaves the image's own colour as it was set.
    EXPECT_EQ(p.calls.back().color, (Color{1, 0.5f, 0, 1}));
    button->interactable = false;
    toggle->SetIsOn(false);
    // Gives the widgets a frame to bring their tints up to date before the next paint.
    runtime().Frame();
    image->Paint(p, image->screenRect(), canvas->scaleFactor());
    // The disabled tint multiplies the image's own colour channel by channel: green becomes 0.5 ×
    // 0.78 = 0.39 and alpha 1 × 0.5.
    EXPECT_EQ(p.calls.back().color, (Color{1 * 0.78f, 0.5f * 0.78f, 0, 0.5f}));
    check->Paint(p, check->screenRect(), canvas->scaleFactor());
    // The mark is still painted, with alpha 0. Had it been skipped, back() would be the button's
    // call with alpha 0.5.
    EXPECT_EQ(p.calls.back().color.a, 0);  // the check mark hides while off
}

TEST_F(WidgetTintTest, TextSizeFollowsCanvasAndParentScale) {
    auto* canvas = MakeCanvas();
    auto* popup = MakeRect("popup", canvas->transform(), {540, 960}, {800, 400});
    auto* label = MakeRect("label", popup->transform(), {400, 200}, {800, 100});
    auto* text = label->gameObject()->AddComponent<ui::Text>();
    text->text = "TRY AGAIN";
    text->fontSize = 100;
    SetScreen(540, 960);
    popup->transform().SetLocalScale({0.5f, 0.5f, 1});
    RecordingPainter p;
    // Takes the scale from the label's own mapping, because the canvas factor alone would miss the
    // pop-up's scale.
    text->Paint(p, text->screenRect(), label->ScreenMapping().scale.y);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_FLOAT_EQ(p.calls[0].size, 25);  // half for the screen, half for the pop-up
    // The pop-up's centre lands on (270, 480) and the label is centred in it. At a scale of 0.25
    // the label is 200 × 25, so it starts at x 270 - 100 = 170 and y 480 - 12.5 = 467.5.
    EXPECT_EQ(p.calls[0].rect, (Rect{170, 467.5f, 200, 25}));
}

}  // namespace
