/*
 * Turns a row number, a colour and a side into a style and a rectangle, then draws the text with
 * them. The shorter MakeLabel overloads fill in blue and the left side, and end in the full one.
 */
#include "ui/GUIDisplay.h"

#include "platform/core/Screen.h"

namespace engine {

GUIDisplay::GUIInfo GUIDisplay::GetGUIInfo(int index, platform::Color color, GUISide anchor) {
    using platform::Screen;
    GUIInfo info;
    info.guiStyle.alignment = anchor == GUISide::Left ? platform::TextAnchor::UpperLeft
                                                      : platform::TextAnchor::UpperRight;
    // Integer divisions, as the rows are laid out in whole pixels.
    const int fontSize = Screen::height * 3 / 100;
    info.guiStyle.fontSize = fontSize;
    info.guiStyle.normal.textColor = color;
    // Rows are one font size apart: at a height of 1080 the font is 32 and row 2 starts at 64. The
    // rectangle spans the whole screen width, so the alignment alone brings the text to either
    // edge.
    info.rect = {0, static_cast<float>(index * fontSize), static_cast<float>(Screen::width),
                 static_cast<float>(Screen::height * 2 / 100)};
    return info;
}

void GUIDisplay::MakeLabel(const std::string& text, int index) {
    MakeLabel(text, index, blue, GUISide::Left);
}

void GUIDisplay::MakeLabel(const std::string& text, int index, platform::Color color) {
    MakeLabel(text, index, color, GUISide::Left);
}

void GUIDisplay::MakeLabel(const std::string& text, int index, platform::Color color,
                           GUISide anchor) {
    const GUIInfo info = GetGUIInfo(index, color, anchor);
    platform::Gui::Label(info.rect, text, info.guiStyle);
}

}  // namespace engine
