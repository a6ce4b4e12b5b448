// The UI passes on a real GL ES 3 context (SDL's offscreen driver): canvas
// widgets and GUI labels reach the framebuffer, and the passes leave no GL
// error behind. Skipped where no GL ES context can be made.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/ui/Gui.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiOverlays.h"
#include "UiFixture.h"

using namespace platform;

namespace {

class UiDrawTest : public ui_test::UiTest {
protected:
    static constexpr int kWidth = 270, kHeight = 480;

    void SetUp() override {
        UiTest::SetUp();
        SetScreen(kWidth, kHeight);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        videoUp_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << SDL_GetError();
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) GTEST_SKIP() << SDL_GetError();
        SDL_GL_MakeCurrent(window_, gl_);
    }
    void TearDown() override {
        if (gl_) {
            ui::UiOverlays::Shutdown();
            SDL_GL_DeleteContext(gl_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Pixel at (x, y), origin bottom left.
    std::array<int, 4> Pixel(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    int CountNotBackground(int x0, int y0, int x1, int y1) {
        std::vector<unsigned char> px((x1 - x0) * (y1 - y0) * 4);
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i] > 128 || px[i + 1] > 128 || px[i + 2] > 128) ++n;
        return n;
    }
    void Clear() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool videoUp_ = false;
};

TEST_F(UiDrawTest, CanvasWidgetsAndGuiLabelsReachTheFramebuffer) {
    auto* canvas = MakeCanvas();  // 270×480 is a quarter of the reference size
    // A red panel on the lower half; a green bar filled to a half on top of it.
    ui::Image* panel = MakeImage("panel", canvas->transform(), {540, 480}, {1080, 960});
    panel->color = {1, 0, 0, 1};
    ui::Image* bar = MakeImage("bar", panel->transform(), {540, 480}, {800, 200});
    bar->color = {0, 1, 0, 1};
    bar->cornerRadius = 40;
    bar->type = ui::Image::Type::Filled;
    bar->fillAmount = 0.5f;
    auto* title = MakeRect("title", canvas->transform(), {540, 1700}, {1000, 200});
    auto* text = title->gameObject()->AddComponent<ui::Text>();
    text->text = "LEVEL 07";
    text->fontSize = 120;
    text->bold = true;
    text->alignment = TextAnchor::MiddleCenter;

    Clear();
    ui::UiOverlays::DrawCanvases(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The bar spans x 35..235 on screen and shows its left half: 35..135.
    EXPECT_EQ(Pixel(100, 120), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(180, 120), (std::array<int, 4>{255, 0, 0, 255}));  // the panel shows through
    EXPECT_EQ(Pixel(100, 400), (std::array<int, 4>{0, 0, 0, 255}));    // above the panel
    EXPECT_GT(CountNotBackground(10, 400, 260, 450), 200);  // the title's letters
    EXPECT_EQ(CountNotBackground(10, 460, 260, 480), 0);    // nothing above it

    // The GUI pass draws last frame's labels.
    struct Labeller : Behaviour {
        void OnGUI() override {
            GuiStyle s;
            s.fontSize = 30;
            s.normal.textColor = {1, 1, 1, 1};
            Gui::Label({0, 0, 270, 40}, "16.7 ms (60 fps)", s);
        }
    };
    runtime().world().Spawn("labeller")->AddComponent<Labeller>();
    canvas->SetEnabled(false);
    runtime().Frame();
    runtime().Frame();  // the first frame only starts it
    Clear();
    ui::UiOverlays::DrawCanvases(kWidth, kHeight);  // no canvas: draws nothing
    EXPECT_EQ(CountNotBackground(0, 0, kWidth, kHeight), 0);
    ui::UiOverlays::DrawGui(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(CountNotBackground(0, kHeight - 40, kWidth, kHeight), 100);
    EXPECT_EQ(CountNotBackground(0, 0, kWidth, kHeight - 40), 0);
}

}  // namespace
