// The UI passes on a real GL ES 3 context (the render tests' shared
// offscreen window): canvas widgets and GUI labels reach the framebuffer,
// and the passes leave no GL error behind.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/RenderFixture.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiOverlays.h"

namespace {

namespace ui = platform::ui;
using platform::Vector2;

class UiDrawTest : public render_test::RenderFixture {
protected:
  // A 90×160 window: the canvas is at a twelfth of the reference size.
  ui::Canvas *MakeCanvas() {
    auto *o = runtime().world().Spawn("canvas");
    o->AddComponent<ui::GraphicRaycaster>();
    return o->AddComponent<ui::Canvas>();
  }
  ui::RectTransform *MakeRect(const char *name, platform::Transform &parent,
                              Vector2 center, Vector2 size) {
    auto *r = runtime()
                  .world()
                  .Spawn(name, &parent)
                  ->AddComponent<ui::RectTransform>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = center;
    r->sizeDelta = size;
    return r;
  }
  ui::Image *MakeImage(const char *name, platform::Transform &parent,
                       Vector2 center, Vector2 size, platform::Color color) {
    auto *image = MakeRect(name, parent, center, size)
                      ->gameObject()
                      ->AddComponent<ui::Image>();
    image->color = color;
    return image;
  }
  static void ClearBlack() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Origin bottom left.
  static std::array<int, 4> ReadPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
  static int CountLit(int x0, int y0, int x1, int y1) {
    std::vector<unsigned char> px((x1 - x0) * (y1 - y0) * 4);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4)
      if (px[i] > 128 || px[i + 1] > 128 || px[i + 2] > 128)
        ++n;
    return n;
  }
};

TEST_F(UiDrawTest, CanvasWidgetsAndGuiLabelsReachTheFramebuffer) {
  auto *canvas = MakeCanvas();
  // A red panel on the lower half; a green bar filled to a half on top of it.
  ui::Image *panel = MakeImage("panel", canvas->transform(), {540, 480},
                               {1080, 960}, {1, 0, 0, 1});
  ui::Image *bar = MakeImage("bar", panel->transform(), {540, 480}, {800, 240},
                             {0, 1, 0, 1});
  bar->cornerRadius = 24;
  bar->type = ui::Image::Type::Filled;
  bar->fillAmount = 0.5f;
  auto *title =
      MakeRect("title", canvas->transform(), {540, 1680}, {1080, 240});
  auto *text = title->gameObject()->AddComponent<ui::Text>();
  text->text = "LEVEL 07";
  text->fontSize = 180;
  text->bold = true;
  text->alignment = platform::TextAnchor::MiddleCenter;

  ClearBlack();
  platform::RenderPipeline::DrawOverlays(
      kWidth, kHeight); // the pipeline reaches our passes
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The bar spans x 12..78, y 30..50 on screen and shows its left half.
  EXPECT_EQ(ReadPixel(20, 40), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(ReadPixel(55, 40),
            (std::array<int, 4>{255, 0, 0, 255})); // the panel shows
  EXPECT_EQ(ReadPixel(45, 120),
            (std::array<int, 4>{0, 0, 0, 255})); // above the panel
  EXPECT_GT(CountLit(0, 130, 90, 150), 30);      // the title's letters
  EXPECT_EQ(CountLit(0, 152, 90, 160), 0);       // nothing above them

  // The GUI pass draws last frame's labels; without canvases nothing else
  // shows.
  struct Labeller : platform::Behaviour {
    void OnGUI() override {
      platform::GuiStyle s;
      s.fontSize = 30;
      s.normal.textColor = {1, 1, 1, 1};
      platform::Gui::Label({0, 0, 90, 40}, "60 fps", s);
    }
  };
  runtime().world().Spawn("labeller")->AddComponent<Labeller>();
  canvas->SetEnabled(false);
  runtime().Frame();
  runtime().Frame(); // the first frame only starts it
  ClearBlack();
  ui::UiOverlays::DrawCanvases(kWidth, kHeight);
  EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0);
  ui::UiOverlays::DrawGui(kWidth, kHeight);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(CountLit(0, kHeight - 40, kWidth, kHeight), 30);
  EXPECT_EQ(CountLit(0, 0, kWidth, kHeight - 40), 0);
}

} // namespace
