#pragma once
// What a product shows on its card and what it changes on the character.
// A colour left transparent (the default) changes nothing: the character
// keeps what its template, or an earlier store, gave it.

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace store {

struct ProductLook {
    // The card: the large circle and the small ball beside it.
    platform::Color swatch{0.8f, 0.8f, 0.8f, 1};
    platform::Color accent{0.6f, 0.6f, 0.6f, 1};
    // Whether the card draws eyes on its circle (a skin does, a tint does not).
    bool showEyes = false;

    // On the character.
    platform::Color bodyColor{0, 0, 0, 0};
    platform::Color ballColor{0, 0, 0, 0};
    // Unset, the ropes follow the body's colour.
    platform::Color ropeColor{0, 0, 0, 0};
    platform::Color eyeColor{0, 0, 0, 0};
    // The eyes' width and height relative to the template's; zero keeps them.
    platform::Vector2 eyeScale{0, 0};

    static bool IsSet(const platform::Color& c) { return c.a > 0; }
    static bool IsSet(const platform::Vector2& v) { return v.x > 0 && v.y > 0; }

    // Takes every field `later` sets.
    void MergeFrom(const ProductLook& later) {
        if (IsSet(later.bodyColor)) bodyColor = later.bodyColor;
        if (IsSet(later.ballColor)) ballColor = later.ballColor;
        if (IsSet(later.ropeColor)) ropeColor = later.ropeColor;
        if (IsSet(later.eyeColor)) eyeColor = later.eyeColor;
        if (IsSet(later.eyeScale)) eyeScale = later.eyeScale;
    }

    void Describe(platform::Fields& f) {
        f("swatch", swatch)("accent", accent)("showEyes", showEyes)("bodyColor", bodyColor)(
            "ballColor", ballColor)("ropeColor", ropeColor)("eyeColor", eyeColor)("eyeScale",
                                                                                  eyeScale);
    }
};

}  // namespace store
