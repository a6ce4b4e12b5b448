#pragma once
// Which renderers some camera sees: their world bounds against each enabled
// camera's view frustum, once per frame, headless too. A renderer that turns
// visible or invisible tells its object's behaviours (OnBecameVisible /
// OnBecameInvisible). Disabled renderers and inactive objects count as unseen.

#include <optional>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

class World;

class Visibility {
public:
    static void Update(World& world);
    // The box touches the frustum of `viewProjection` (GL clip conventions).
    static bool Intersects(const Matrix4& viewProjection, const Bounds& bounds);
    // What Intersects answers for every box inside `loose`, when that is
    // sure (with room for rounding): all of `loose` inside the frustum, or
    // all of it outside one plane. Nothing when a box inside could go either
    // way.
    static std::optional<bool> IntersectsWithin(const Matrix4& viewProjection, const Bounds& loose);
};

}  // namespace platform
