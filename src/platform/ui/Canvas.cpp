/*
 * Works out how large a canvas is drawn and what is drawn in which order. The scale comes from the
 * current screen size and the authored reference resolution, and is computed afresh on each call,
 * so a resized window needs no notification. The two order functions serve drawing and, read
 * backwards, hit testing.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiOverlays.h"

namespace platform::ui {

GLOOP_REGISTER(Canvas, "UI.Canvas");

void Canvas::Describe(Fields& f) {
    f("referenceResolution", referenceResolution)("screenMatchMode", screenMatchMode)(
        "matchWidthOrHeight", matchWidthOrHeight)("sortingOrder", sortingOrder);
}

void Canvas::Validate(ValidationReport& report) {
    // Problems are only reported here; ScaleFor still copes with such values by returning 1 or
    // clamping the match.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        report.Problem("referenceResolution", "both sides must be greater than 0");
    if (matchWidthOrHeight < 0 || matchWidthOrHeight > 1)
        report.Problem("matchWidthOrHeight", "must be within 0..1");
    if (screenMatchMode != ScreenMatchMode::MatchWidthOrHeight &&
        screenMatchMode != ScreenMatchMode::Expand)
        report.Problem("screenMatchMode", "must be 0 (match width or height) or 1 (expand)");
}

// Scenes may have removed the passes; a canvas needs them back.
void Canvas::OnEnable() {
    UiOverlays::Install();
}

// Blending the logarithms makes doubling and halving cancel out. With a 1080 × 1920 reference, a
// 2160 × 1920 screen and match 0.5, w is 1 and h is 0, so the scale is 2^0.5, about 1.41.
float Canvas::ScaleFor(const Vector2& reference, float match, int screenWidth, int screenHeight) {
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const float w = std::log2(screenWidth / reference.x);
    const float h = std::log2(screenHeight / reference.y);
    const float t = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * t);
}

float Canvas::ScaleFor(const Vector2& reference, ScreenMatchMode mode, float match, int screenWidth,
                       int screenHeight) {
    if (mode != ScreenMatchMode::Expand)
        return ScaleFor(reference, match, screenWidth, screenHeight);
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    // For the same 2160 × 1920 screen this is min(2, 1) = 1, leaving a layout 2160 units wide.
    return std::min(screenWidth / reference.x, screenHeight / reference.y);
}

float Canvas::scaleFactor() const {
    return ScaleFor(referenceResolution, screenMatchMode, matchWidthOrHeight, Screen::width,
                    Screen::height);
}

Rect Canvas::layoutRect() const {
    const float s = scaleFactor();
    // A 540 × 960 screen at scale 0.5 gives back the full 1080 × 1920 units.
    return {0, 0, Screen::width / s, Screen::height / s};
}

Rect Canvas::pixelRect() const {
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    // Comparing the canvas found from each graphic keeps a nested canvas's graphics from being
    // listed by both canvases.
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>())
        if (g->enabled() && g->GetComponentInParent<Canvas>() == this) out.push_back(g);
    return out;
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    if (!World::Exists()) return {};
    std::vector<Canvas*> all;
    for (Canvas* c : World::Get().FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) all.push_back(c);
    // Creation order breaks ties: a later canvas draws over an earlier one.
    std::stable_sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return all;
}

}  // namespace platform::ui
