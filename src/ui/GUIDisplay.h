#pragma once
// Developer labels drawn with the immediate-mode GUI: one line of text in a
// numbered row at the left or right edge, sized from the screen height.
// Only valid inside the GUI pass (OnGUI).

#include <string>

#include "platform/ui/Gui.h"

namespace engine {

enum class GUISide : int { Left = 0, Right = 1 };

class GUIDisplay {
public:
    struct GUIInfo {
        platform::GuiStyle guiStyle;
        platform::Rect rect;
    };

    static GUIInfo GetGUIInfo(int index, platform::Color color, GUISide anchor);
    static void MakeLabel(const std::string& text, int index);
    static void MakeLabel(const std::string& text, int index, platform::Color color);
    static void MakeLabel(const std::string& text, int index, platform::Color color,
                          GUISide anchor);

    static constexpr platform::Color blue{0, 0, 1, 1};
};

}  // namespace engine
