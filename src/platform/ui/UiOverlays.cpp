/*
 * Draws the canvases and the immediate-mode GUI as two overlay passes, registered with the
 * pipeline during static initialisation. Each pass returns early when it has nothing to draw,
 * calls Prepare to make the library context, fonts and GL objects usable, opens a library frame,
 * fills the background draw list and ends with Finish, which renders it. Both share one UiContext
 * with the fonts, the renderer and the sprite textures. Canvas rectangles are measured from the
 * bottom and go through DrawListPainter, which flips them; GUI rectangles already run downwards
 * and are used as they are.
 */
#include "platform/ui/UiOverlays.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"
#include "platform/ui/ImGuiGles3.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Two rasterised sizes per face: small text stays crisp, large text smooth.
constexpr float kSmallSize = 24, kLargeSize = 64;

struct UiContext {
    ImGuiContext* imgui = nullptr;
    void* glContext = nullptr;  // the GL context our objects live in
    ImGuiGles3 renderer;
    ImFont* fonts[2][2] = {};                  // [bold][large]
    std::map<std::string, uint32_t> textures;  // sprite path → GL texture, 0: failed
};

UiContext& Ctx() {
    static UiContext c;
    return c;
}

ImFont* AddFont(const char* path, float size) {
    ImGuiIO& io = ImGui::GetIO();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Error(std::string("UI font is missing: ") + path + "; using the built-in font");
        ImFontConfig config;
        config.SizePixels = size;
        return io.Fonts->AddFontDefault(&config);
    }
    return io.Fonts->AddFontFromFileTTF(path, size);
}

// The library context and fonts once; GL objects once per GL context.
bool Prepare(int width, int height) {
    void* gl = SDL_GL_GetCurrentContext();
    if (!gl) return false;
    UiContext& c = Ctx();
    if (!c.imgui) {
        IMGUI_CHECKVERSION();
        c.imgui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing written next to the game
        io.LogFilename = nullptr;
        c.fonts[0][0] = AddFont(kRegularFont, kSmallSize);
        c.fonts[0][1] = AddFont(kRegularFont, kLargeSize);
        c.fonts[1][0] = AddFont(kBoldFont, kSmallSize);
        c.fonts[1][1] = AddFont(kBoldFont, kLargeSize);
        // The atlas is built after all four faces are added, since a font added later would not be
        // in it. It lives in the library context, so a new GL context does not load the font files
        // again.
        io.Fonts->Build();
    }
    ImGui::SetCurrentContext(c.imgui);
    if (c.glContext != gl) {
        // A new context: the old one took our objects with it.
        c.renderer.Forget();
        // The names are dropped without glDeleteTextures: in the new context the same numbers
        // could belong to other textures. Sprites load again on their next use.
        c.textures.clear();
        // Recorded before Init, so a failed Init is not repeated each frame for the same context;
        // later calls go straight to the ready() check.
        c.glContext = gl;
        if (!c.renderer.Init()) return false;
    }
    if (!c.renderer.ready()) return false;

    ImGuiIO& io = ImGui::GetIO();
    const float sw = static_cast<float>(Screen::width > 0 ? Screen::width : width);
    const float sh = static_cast<float>(Screen::height > 0 ? Screen::height : height);
    io.DisplaySize = ImVec2(sw, sh);
    // Layout is in Screen units and the framebuffer may be denser: a 1600 pixel wide framebuffer
    // on an 800 wide screen gives a scale of 2. The fallback to width and height above gives 1.
    io.DisplayFramebufferScale = ImVec2(width / sw, height / sh);
    // The library requires a positive time step, so a frame with zero elapsed time is raised to a
    // tiny one.
    io.DeltaTime = std::max(Time::unscaledDeltaTime, 1e-4f);
    return true;
}

ImFont* FontFor(float size, bool bold) {
    // The switch lies at 24 * 1.25 = 30: size 30 still scales the small face up slightly, size 31
    // scales the large one down.
    return Ctx().fonts[bold ? 1 : 0][size > kSmallSize * 1.25f ? 1 : 0];
}

ImU32 ToU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Texture of a sprite given as a content path; 0 when it cannot be loaded
// (reported once, then drawn as a plain rectangle).
uint32_t SpriteTexture(const std::string& sprite) {
    auto& cache = Ctx().textures;
    if (auto it = cache.find(sprite); it != cache.end()) return it->second;
    uint32_t texture = 0;
    if (Runtime::Exists()) {
        std::string error;
        if (auto file = Runtime::Get().content().FilePath(sprite, error)) {
            int w = 0, h = 0, n = 0;
            // The final 4 forces four channels whatever the file holds. The pixels belong to us
            // and are freed after the upload.
            unsigned char* pixels = stbi_load(file->string().c_str(), &w, &h, &n, 4);
            if (pixels) {
                texture = ImGuiGles3::CreateTexture(pixels, w, h);
                stbi_image_free(pixels);
            } else {
                Log::Error("UI sprite " + sprite + " cannot be read: " + stbi_failure_reason());
            }
        } else {
            Log::Error("UI sprite " + sprite + ": " + error);
        }
    }
    // Failures are stored as 0 too, which is what keeps a broken sprite from being read and logged
    // each frame.
    cache[sprite] = texture;
    return texture;
}

// Lines of text placed by the alignment, each line aligned on its own.
// `top`/`left`: the rectangle in library coordinates (top left, y down).
void DrawText(ImDrawList& list, float left, float top, float width, float height,
              std::string_view text, float size, bool bold, TextAnchor alignment, ImU32 color) {
    if (text.empty() || size <= 0) return;
    ImFont* font = FontFor(size, bold);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        // The views point into the caller's text and are not null-terminated, so the calls below
        // pass both ends. A trailing newline yields an empty last line that still takes up height:
        // "a\n" makes two lines.
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float lineHeight = size;
    const float blockHeight = lineHeight * lines.size();
    // Two lines of size 20 in a height of 100 make a block of 40; middle alignment starts it 60 *
    // 0.5 = 30 down. A block taller than the rectangle gives a negative offset, so middle text
    // overflows equally above and below.
    float y = top + (height - blockHeight) * VerticalFractionFromTop(alignment);
    for (std::string_view line : lines) {
        const ImVec2 extent =
            font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size());
        const float x = left + (width - extent.x) * HorizontalFraction(alignment);
        list.AddText(font, size, ImVec2(x, y), color, line.data(), line.data() + line.size());
        y += lineHeight;
    }
}

// Paints canvas graphics into a draw list, flipping to the library's y down.
class DrawListPainter : public UiPainter {
public:
    DrawListPainter(ImDrawList& list, float screenHeight) : list_(list), height_(screenHeight) {}

    void FillRect(const Rect& r, const Color& color, float rounding) override {
        // Corners are capped at half the shorter side: a 100 by 20 rectangle rounds by at most 10,
        // however large the requested radius.
        const float rmax = std::min(r.width, r.height) * 0.5f;
        list_.AddRectFilled(TopLeft(r), BottomRight(r), ToU32(color), std::min(rounding, rmax));
    }
    void Sprite(const Rect& r, const std::string& sprite, const Vector2& uvMin,
                const Vector2& uvMax, const Color& color) override {
        const uint32_t texture = SpriteTexture(sprite);
        if (!texture) return FillRect(r, color, 0);
        // Our v grows upwards; texture rows start at the top.
        list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), TopLeft(r),
                       BottomRight(r), ImVec2(uvMin.x, 1 - uvMax.y), ImVec2(uvMax.x, 1 - uvMin.y),
                       ToU32(color));
    }
    void Text(const Rect& r, const std::string& text, float fontSize, bool bold,
              TextAnchor alignment, const Color& color) override {
        DrawText(list_, r.x, height_ - r.yMax(), r.width, r.height, text, fontSize, bold, alignment,
                 ToU32(color));
    }

private:
    // The top edge is yMax in canvas terms: on a screen 600 high, a rectangle at y 100 with height
    // 50 spans 450 to 500 here.
    ImVec2 TopLeft(const Rect& r) const { return {r.x, height_ - r.yMax()}; }
    ImVec2 BottomRight(const Rect& r) const { return {r.xMax(), height_ - r.y}; }
    ImDrawList& list_;
    float height_;
};

// Closes the library frame and sends its draw data to GL. It must follow a NewFrame, so the passes
// have no early return between the two.
void Finish() {
    ImGui::Render();
    Ctx().renderer.Render(*ImGui::GetDrawData());
}

}  // namespace

void UiOverlays::Install() {
    RenderPipeline::AddOverlay("canvas", 100, &UiOverlays::DrawCanvases);
    RenderPipeline::AddOverlay("gui", 200, &UiOverlays::DrawGui);
}

// The comma expression gives the void call a value, so that initialising this constant runs the
// registration.
static const bool s_installed = (UiOverlays::Install(), true);

void UiOverlays::DrawCanvases(int width, int height) {
    const std::vector<Canvas*> canvases = Canvas::AllInDrawOrder();
    // The empty test comes first, so a game without canvases creates no library context or GL
    // objects for this pass.
    if (canvases.empty() || !Prepare(width, height)) return;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    DrawListPainter painter(list, ImGui::GetIO().DisplaySize.y);
    for (Canvas* canvas : canvases) {
        for (Graphic* g : canvas->GraphicsInDrawOrder()) {
            const Rect r = g->screenRect();
            if (r.width <= 0 || r.height <= 0) continue;
            // Sizes in canvas units follow the canvas and any scaled parent.
            const RectTransform* rt = g->rectTransform();
            const float scale = rt ? rt->ScreenMapping().scale.y : canvas->scaleFactor();
            g->Paint(painter, r, scale);
        }
    }
    Finish();
}

void UiOverlays::DrawGui(int width, int height) {
    const std::vector<Gui::Command>& pass = Gui::LastPass();
    if (pass.empty() || !Prepare(width, height)) return;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    for (const Gui::Command& c : pass) {
        const GuiStyleState& state = c.held ? c.style.active : c.style.normal;
        const Rect& r = c.rect;
        if (state.background.a > 0)
            list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()),
                               ToU32(state.background), c.style.rounding);
        const float pad = static_cast<float>(c.style.padding);
        // Padding is taken from both sides, hence twice from the size: a width of 200 with padding
        // 10 leaves 180 for the text, starting 10 in.
        DrawText(list, r.x + pad, r.y + pad, r.width - 2 * pad, r.height - 2 * pad, c.text,
                 static_cast<float>(c.style.effectiveFontSize()), c.style.bold, c.style.alignment,
                 ToU32(state.textColor));
    }
    Finish();
}

void UiOverlays::Shutdown() {
    UiContext& c = Ctx();
    // Deleting is valid only in the context that owns the objects. With another one current, or
    // none, the handles are just forgotten.
    if (c.glContext && SDL_GL_GetCurrentContext() == c.glContext) {
        c.renderer.Shutdown();
        for (auto& [path, texture] : c.textures) {
            (void)path;
            if (texture) {
                GLuint t = texture;
                glDeleteTextures(1, &t);
            }
        }
    } else {
        c.renderer.Forget();
    }
    c.textures.clear();
    // With this cleared, a later Prepare sees a new context and sets up the GL side again; the
    // library context and fonts are kept.
    c.glContext = nullptr;
}

}  // namespace platform::ui
