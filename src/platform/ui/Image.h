#pragma once
// A coloured, optionally rounded rectangle or sprite, which can be filled
// horizontally (a progress bar: only `fillAmount` of it shows).

#include <array>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

class Image : public Graphic {
public:
    enum class Type : int { Simple = 0, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0 };
    enum class OriginHorizontal : int { Left = 0, Right = 1 };
    friend constexpr std::array<EnumMember, 2> MembersOf(Type) {
        return {{{"Simple", 0}, {"Filled", 3}}};
    }
    friend constexpr std::array<EnumMember, 1> MembersOf(FillMethod) {
        return {{{"Horizontal", 0}}};
    }
    friend constexpr std::array<EnumMember, 2> MembersOf(OriginHorizontal) {
        return {{{"Left", 0}, {"Right", 1}}};
    }

    // A content path of a PNG; empty draws a plain rectangle. In content the
    // image type is "imageType" ("type" names the component).
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    OriginHorizontal fillOrigin = OriginHorizontal::Left;
    float fillAmount = 1;
    // Corner radius in canvas units (rounded buttons and panels).
    float cornerRadius = 0;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void Paint(UiPainter& painter, const Rect& rect, float scale) const override;

    // The part of `rect` that shows, and its texture coordinates.
    struct Shown {
        Rect rect;
        Vector2 uvMin, uvMax;
    };
    Shown ShownPart(const Rect& rect) const;
};

}  // namespace platform::ui
