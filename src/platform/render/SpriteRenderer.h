#pragma once
// A picture on a unit quad in the object's x-y plane, facing -z (toward a
// camera looking along +z). The sprite is a content path to a PNG; it is
// tinted by `color` (and the material's colour when there is one), drawn
// see-through and unlit.

#include <string>

#include "platform/render/Renderer.h"

namespace platform {

class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    void Describe(Fields& f) override;
};

}  // namespace platform
