#pragma once
// Which renderers some camera sees: their world bounds against each enabled
// camera's view frustum, once per frame, headless too. A renderer that turns
// visible or invisible tells its object's behaviours (OnBecameVisible /
// OnBecameInvisible). Disabled renderers and inactive objects count as unseen.

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

class World;

class Visibility {
public:
    static void Update(World& world);
    // The box touches the frustum of `viewProjection` (GL clip conventions).
    static bool Intersects(const Matrix4& viewProjection, const Bounds& bounds);
};

}  // namespace platform
