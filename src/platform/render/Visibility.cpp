#include "platform/render/Visibility.h"

#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace platform {

bool Visibility::Intersects(const Matrix4& viewProjection, const Bounds& bounds) {
    // Planes from the rows of the matrix: left, right, bottom, top, near, far.
    const glm::mat4 t = glm::transpose(viewProjection);
    const Vector4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                               t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // The box's corner farthest along the plane's normal.
        const float reach = glm::dot(glm::abs(n), bounds.extents);
        if (glm::dot(n, bounds.center) + p.w + reach < 0) return false;
    }
    return true;
}

void Visibility::Update(World& world) {
    std::vector<Matrix4> frusta;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) frusta.push_back(c->projectionMatrix() * c->worldToCameraMatrix());

    // Decide for every renderer first, then tell: a handler may change the scene.
    std::vector<std::pair<Ref<Renderer>, bool>> changes;
    for (Renderer* r : world.FindObjectsOfType<Renderer>(true)) {
        bool seen = false;
        if (!frusta.empty() && r->isActiveAndEnabled()) {
            const Bounds b = r->bounds();
            for (const Matrix4& f : frusta)
                if ((seen = Intersects(f, b))) break;
        }
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        changes.emplace_back(r, seen);
    }
    for (auto& [ref, seen] : changes) {
        Renderer* r = ref.get();
        if (!r) continue;
        for (Behaviour* b : r->gameObject()->GetComponents<Behaviour>()) {
            if (!b->isActiveAndEnabled()) continue;
            if (seen) {
                b->OnBecameVisible();
            } else {
                b->OnBecameInvisible();
            }
        }
    }
}

}  // namespace platform
