#pragma once
// Draws the object's mesh. Its world bounds are known headless too.

#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    // The mesh's bounds carried into world space (an axis-aligned box around
    // the transformed local box).
    Bounds bounds() const override;
};

}  // namespace platform
