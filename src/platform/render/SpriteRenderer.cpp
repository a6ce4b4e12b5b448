/*
 * Gives a sprite's world-space box from its transformed unit quad, and lists its fields after the
 * base renderer's.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

namespace platform {

Bounds SpriteRenderer::bounds() const {
    const Matrix4 m = transform().localToWorldMatrix();
    // Starting from the quad's centre adds no extra space, since the four corners surround it;
    // scaled by 2 in x, they reach 1 to either side.
    Bounds b{Vector3(m[3]), Vector3(0)};
    for (const Vector2 c :
         {Vector2(-0.5f, -0.5f), Vector2(0.5f, -0.5f), Vector2(0.5f, 0.5f), Vector2(-0.5f, 0.5f)})
        b.Encapsulate(Vector3(m * Vector4(c, 0, 1)));
    return b;
}

void SpriteRenderer::Describe(Fields& f) {
    Renderer::Describe(f);
    f.Path("sprite", sprite)("color", color)("flipX", flipX)("flipY", flipY);
}

GLOOP_REGISTER(SpriteRenderer, "SpriteRenderer");

}  // namespace platform
