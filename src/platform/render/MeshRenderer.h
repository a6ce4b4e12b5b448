#pragma once
// Draws the object's mesh. Its world bounds are known headless too.

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshRenderer : public Behaviour {
public:
    // The mesh's bounds carried into world space (an axis-aligned box around
    // the transformed local box).
    Bounds bounds() const;
};

}  // namespace platform
