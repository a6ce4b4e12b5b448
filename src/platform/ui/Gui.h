#pragma once
// The immediate-mode GUI for behaviours' OnGUI: boxes, buttons and labels in
// screen pixels with the origin at the top left and y down. Each call is
// recorded for the frame and drawn by the GUI overlay after the scene and
// the canvases; headless runs only record. Buttons
// answer from the primary pointer: true in the pass of the release, when
// the press and the release were both inside.

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform {

struct GuiStyleState {
    Color textColor{0, 0, 0, 1};
    // Fill behind the content; fully transparent draws none.
    Color background{0, 0, 0, 0};
};

struct GuiStyle {
    // Pixels; 0 uses the default size.
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    // Inner margin between the rectangle and the text, in pixels.
    int padding = 0;
    GuiStyleState normal;
    // Used while a button is held down.
    GuiStyleState active;
    float rounding = 0;

    static constexpr int kDefaultFontSize = 14;
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
};

struct GuiSkin {
    GuiStyle label;
    GuiStyle box;
    GuiStyle button;
    GuiSkin();
};

class Gui {
public:
    struct Command {
        enum class Kind { Box, Button, Label };
        Kind kind;
        Rect rect;  // top left origin, y down
        std::string text;
        GuiStyle style;
        bool held = false;  // a button drawn pressed
    };

    static void Box(const Rect& rect, const std::string& text);
    static void Box(const Rect& rect, const std::string& text, const GuiStyle& style);
    static bool Button(const Rect& rect, const std::string& text);
    static bool Button(const Rect& rect, const std::string& text, const GuiStyle& style);
    static void Label(const Rect& rect, const std::string& text);
    static void Label(const Rect& rect, const std::string& text, const GuiStyle& style);

    static GuiSkin& skin();
    // What this frame's GUI pass has recorded so far.
    static const std::vector<Command>& commands();
    // The latest complete pass, for the GUI overlay: this frame's once its
    // pass has run, else the previous frame's; none when a frame went by
    // without GUI calls.
    static const std::vector<Command>& LastPass();

    // The pointer position in GUI coordinates (top left, y down).
    static Vector2 PointerPosition();

    static void Reset();

private:
    static void Record(Command c);
    static void BeginFrameIfNeeded();
};

}  // namespace platform
