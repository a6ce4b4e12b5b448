/*
 * Records immediate-mode GUI calls into a per-frame command list and answers button clicks on the
 * spot. The first recording call of a frame clears the old list and takes in the pointer state;
 * later calls of that frame just append. The overlay reads the list through LastPass(). Skin, list
 * and remembered press share one GuiState.
 */
#include "platform/ui/Gui.h"

#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/ui/UiOverlays.h"

namespace platform {

GuiSkin::GuiSkin() {
    label.normal.textColor = {1, 1, 1, 1};
    box.alignment = TextAnchor::UpperCenter;
    box.padding = 4;
    box.normal.textColor = {1, 1, 1, 1};
    box.normal.background = {0.1f, 0.1f, 0.12f, 0.75f};
    box.rounding = 4;
    button.alignment = TextAnchor::MiddleCenter;
    button.padding = 4;
    button.normal = {{1, 1, 1, 1}, {0.25f, 0.25f, 0.3f, 0.9f}};
    button.active = {{1, 1, 1, 1}, {0.45f, 0.45f, 0.55f, 1}};
    button.rounding = 6;
}

namespace {
struct GuiState {
    GuiSkin skin;
    std::vector<Gui::Command> current;
    // Starts at -1, which matches no frame counted from 0, so the first call begins a fresh list.
    int64_t currentFrame = -1;
    // The press that a button release is matched against.
    bool pressActive = false;
    Vector2 pressPosition{0, 0};
    int64_t pointerFrame = -1;
};
GuiState& S() {
    static GuiState s;
    return s;
}
static StaticReset s_reset{&Gui::Reset};
}  // namespace

void Gui::Reset() {
    // Changes made to the skin are lost as well; it returns to its defaults.
    S() = GuiState{};
}

GuiSkin& Gui::skin() {
    return S().skin;
}

Vector2 Gui::PointerPosition() {
    const Vector2 p = Pointer::position();
    // Flips y from bottom-up to top-down: on a screen 1920 high, y = 1900 becomes 20.
    return {p.x, static_cast<float>(Screen::height) - p.y};
}

void Gui::BeginFrameIfNeeded() {
    GuiState& s = S();
    const int64_t frame = Time::frameCount;
    if (s.currentFrame != frame) {
        s.current.clear();
        s.currentFrame = frame;
        ui::UiOverlays::Install();  // a GUI without any canvas still needs its pass
    }
    if (s.pointerFrame != frame) {
        s.pointerFrame = frame;
        const PointerState& p = Pointer::state();
        // The press outlives the release frame, because Button() needs it together with p.up; it
        // is dropped in the first recorded frame without any pointer activity.
        if (p.down) {
            s.pressActive = true;
            s.pressPosition = PointerPosition();
        } else if (!p.held && !p.up) {
            s.pressActive = false;
        }
    }
}

const std::vector<Gui::Command>& Gui::commands() {
    GuiState& s = S();
    // A list left from an earlier frame is hidden rather than cleared, as LastPass() may still
    // need it.
    if (s.currentFrame != Time::frameCount) {
        static const std::vector<Command> none;
        return none;
    }
    return s.current;
}

// A pass recorded in frame 10 is returned in frames 10 and 11, and no longer in frame 12.
const std::vector<Gui::Command>& Gui::LastPass() {
    GuiState& s = S();
    static const std::vector<Command> none;
    // Drawn after this frame's pass (the window draws overlays after the
    // frame) or before it (from the render hook): the latest pass either way,
    // unless a whole frame went by without one.
    if (s.currentFrame == Time::frameCount || s.currentFrame == Time::frameCount - 1)
        return s.current;
    return none;
}

void Gui::Record(Command c) {
    BeginFrameIfNeeded();
    S().current.push_back(std::move(c));
}

void Gui::Box(const Rect& rect, const std::string& text) {
    Box(rect, text, skin().box);
}
void Gui::Box(const Rect& rect, const std::string& text, const GuiStyle& style) {
    Record({Command::Kind::Box, rect, text, style});
}

void Gui::Label(const Rect& rect, const std::string& text) {
    Label(rect, text, skin().label);
}
void Gui::Label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    Record({Command::Kind::Label, rect, text, style});
}

bool Gui::Button(const Rect& rect, const std::string& text) {
    return Button(rect, text, skin().button);
}
bool Gui::Button(const Rect& rect, const std::string& text, const GuiStyle& style) {
    // Must come before the press is read: the first button of a frame would otherwise test the
    // previous frame's press.
    BeginFrameIfNeeded();
    const GuiState& s = S();
    const PointerState& p = Pointer::state();
    const Vector2 at = PointerPosition();
    const bool pressedInside = s.pressActive && rect.Contains(s.pressPosition);
    // Sliding off the button draws it released, and sliding back draws it pressed again, as the
    // press position stays inside.
    const bool held = pressedInside && p.held && rect.Contains(at);
    Record({Command::Kind::Button, rect, text, style, held});
    // A press and release within one frame also count as a click, since BeginFrameIfNeeded() has
    // just noted the press.
    return pressedInside && p.up && rect.Contains(at);
}

}  // namespace platform
