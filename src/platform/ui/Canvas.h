#pragma once
// A screen-space canvas: the root of a UI tree. It is laid out at a reference
// resolution (1080 × 1920 by default) and scaled to the window: the scale
// blends the width and height ratios logarithmically by matchWidthOrHeight
// (0 follows the width, 1 the height), or, expanding, takes the smaller of
// the two, so the whole reference rectangle fits in any window shape and
// the canvas only ever grows past it (anchored widgets keep their room).

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class Graphic;

class Canvas : public Behaviour {
public:
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1 };
    friend constexpr std::array<EnumMember, 2> MembersOf(ScreenMatchMode) {
        return {{{"MatchWidthOrHeight", 0}, {"Expand", 1}}};
    }

    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    // Canvases with a higher order draw later, on top, and are hit first.
    int sortingOrder = 0;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void OnEnable() override;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    static float ScaleFor(const Vector2& referenceResolution, float match, int screenWidth,
                          int screenHeight);
    static float ScaleFor(const Vector2& referenceResolution, ScreenMatchMode mode, float match,
                          int screenWidth, int screenHeight);
    // The canvas's own rectangle in canvas units (origin bottom left).
    Rect layoutRect() const;
    // The screen in pixels.
    Rect pixelRect() const;

    // The graphics this canvas draws, in drawing order (later on top): its
    // active, enabled graphics in hierarchy order, without those of a canvas
    // nested inside it.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    // Every active, enabled canvas, in drawing order.
    static std::vector<Canvas*> AllInDrawOrder();
};

}  // namespace platform::ui
