#pragma once
// Small value types shared by the canvas widgets and the immediate-mode GUI.

#include <algorithm>
#include <array>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {

// A screen rectangle. The canvas measures from the bottom left with y up;
// the immediate-mode GUI from the top left with y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side only, so neighbours never both claim a point.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;

    void Describe(Fields& f) { f("x", x)("y", y)("width", width)("height", height); }
};

// Where text or children sit inside a rectangle.
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
constexpr std::array<EnumMember, 9> MembersOf(TextAnchor) {
    return {{{"UpperLeft", 0},
             {"UpperCenter", 1},
             {"UpperRight", 2},
             {"MiddleLeft", 3},
             {"MiddleCenter", 4},
             {"MiddleRight", 5},
             {"LowerLeft", 6},
             {"LowerCenter", 7},
             {"LowerRight", 8}}};
}

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
// 0 upper, 0.5 middle, 1 lower (measured downwards from the top).
inline float VerticalFractionFromTop(TextAnchor a) {
    return static_cast<int>(a) / 3 * 0.5f;
}

inline Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace platform

namespace platform::ui {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    void Describe(Fields& f) { f("left", left)("right", right)("top", top)("bottom", bottom); }
};

}  // namespace platform::ui
