// One screenshot as the game draws it: a lit sphere and a line through the
// scene renderer, a canvas button through the UI pass, written as a PNG.

#include <set>

#include "platform/render/LineRenderer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/RenderFixture.h"

namespace render_test {
namespace {

class GameScreenshotTest : public RenderFixture {};

// Scene, line and canvas go through a single frame and are read back from one framebuffer. The
// checks then look for each of them at its own place, so a missing pass shows up by name.
TEST_F(GameScreenshotTest, SphereLineAndButtonLandInAPortraitPng) {
    Shape("Sphere", {-1.2f, 1.8f, 0}, 1.6f, MakeMaterial({0.9f, 0.3f, 0.2f, 1}, "Lit"));
    SceneObject* lineObject = runtime().world().Spawn("line");
    auto* line = lineObject->AddComponent<LineRenderer>();
    line->SetPositions({{-2.5f, -1.0f, 0}, {2.5f, -1.0f, 0}});
    line->widthMultiplier = 0.4f;
    line->SetSharedMaterial(MakeMaterial({1, 0.9f, 0.1f, 1}));

    SceneObject* canvasObject = runtime().world().Spawn("canvas");
    canvasObject->AddComponent<ui::Canvas>();
    canvasObject->AddComponent<ui::GraphicRaycaster>();
    SceneObject* buttonObject = runtime().world().Spawn("button", &canvasObject->transform());
    auto* rect = buttonObject->AddComponent<ui::RectTransform>();
    // Both anchors share one point, so sizeDelta is the button's whole size, and the centred pivot
    // puts its middle at 15 percent of the canvas height.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.15f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {540, 240};
    auto* image = buttonObject->AddComponent<ui::Image>();
    image->color = Color{0.15f, 0.8f, 0.35f, 1};
    buttonObject->AddComponent<ui::Button>();
    runtime().Frame();

    renderer->Render(runtime().world(), window->pixelWidth(), window->pixelHeight());
    // The overlays go on after the scene and before the read, at the same size, so the button ends
    // up over the picture.
    RenderPipeline::DrawOverlays(window->pixelWidth(), window->pixelHeight());
    const Image shot = ReadFramebuffer(window->pixelWidth(), window->pixelHeight());
    std::string error;
    const auto file = data.path() / "shot.png";
    ASSERT_TRUE(WritePng(shot, file, error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 100u);

    EXPECT_GT(shot.height, shot.width);  // portrait
    // Each sampled pixel is packed into one number, pure red being 0xFF0000, so the set counts
    // distinct colours. A blank picture would give just one.
    std::set<int> colours;
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4) colours.insert(shot.At(x, y, 0) << 16 | shot.At(x, y, 1) << 8 | shot.At(x, y, 2));
    EXPECT_GT(colours.size(), 4u) << "the picture is blank";

    const Rgb background = Bytes(kBackground);
    EXPECT_FALSE(Near(AtWorld(shot, {-1.2f, 1.8f, 0}), background)) << "no sphere";
    // This point is on the line, which runs from x -2.5 to 2.5, and well clear of the sphere.
    EXPECT_FALSE(Near(AtWorld(shot, {1.5f, -1.0f, 0}), background)) << "no line";
    // The button's pixels are where the canvas puts it.
    const Vector2 centre = image->screenRect().center();
    // The canvas counts y from the bottom and the picture counts rows from the top: in a picture
    // 960 high, y 144 is row 815.
    const Rgb button = At(shot, static_cast<int>(centre.x), shot.height - 1 - static_cast<int>(centre.y));
    // The image colour is about 38, 204, 89 in bytes, so a lead of 60 leaves room for some
    // tinting.
    EXPECT_GT(button.g, button.r + 60) << button;
    EXPECT_GT(button.g, button.b + 60) << button;
}

}  // namespace
}  // namespace render_test
