#pragma once
// Questions a test in the browser asks the running game from the page,
// `Module.gloopQuery(name, args)`: named answers, each a function of a JSON
// argument that returns a JSON value. The game registers what it can tell
// (its balls, its play state) from static initialisers; the page asks between
// frames, so an answer reads what the last frame left. The registry is code,
// not state: a static-state reset keeps it.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/Math.h"

namespace platform {

class PageQueries {
public:
    using Answer = std::function<Json(const Json& args)>;

    // Adds the answer of that name, or replaces the one there was.
    static void Register(const std::string& name, Answer answer);
    static void Unregister(const std::string& name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();

    // The answer as a JSON document: {"ok": true, "value": ...}, or
    // {"ok": false, "error": "..."} for an unknown name, arguments that are
    // not JSON, or an answer that threw. Never throws itself.
    static std::string Ask(const std::string& name, const std::string& args);

    // The canvas as the page shows it: its drawable size in pixels (Screen's)
    // and its size in CSS pixels; they differ by the device pixel ratio.
    struct Layout {
        Vector2 pixels{0};
        Vector2 css{0};
        float pixelRatio() const { return css.x > 0 ? pixels.x / css.x : 1; }
    };
    // In the browser the canvas's own size on the page; elsewhere the one set
    // by SetPageSize, or the drawable size itself (a ratio of one).
    static Layout CurrentLayout();
    // The CSS size the canvas is shown at, outside the browser (tests); zero
    // for "the drawable size".
    static void SetPageSize(const Vector2& css);

    // A screen point (drawable pixels, origin bottom left, y up) as CSS
    // pixels from the canvas's top-left corner: where a touch must land.
    static Vector2 ScreenToPage(const Vector2& screen, const Layout& layout);
    static Vector2 ScreenToPage(const Vector2& screen) {
        return ScreenToPage(screen, CurrentLayout());
    }

    // The windowed loop's times of one frame: the whole frame (the game's
    // step and the drawing it asked for) and its drawing alone, in seconds.
    // The last kFrameTimes frames are kept for the "frameTimes" answer.
    static constexpr size_t kFrameTimes = 2000;
    static void AddFrameTime(double frameSeconds, double renderSeconds);

    static void Reset();
};

}  // namespace platform
