#include "platform/render/Visibility.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/CallGuard.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// Planes from the rows of the matrix: left, right, bottom, top, near, far.
struct Planes {
    Vector4 p[6];
    explicit Planes(const Matrix4& viewProjection) {
        const glm::mat4 t = glm::transpose(viewProjection);
        const Vector4 all[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        std::copy(std::begin(all), std::end(all), p);
    }
};
}  // namespace

bool Visibility::Intersects(const Matrix4& viewProjection, const Bounds& bounds) {
    for (const Vector4& p : Planes(viewProjection).p) {
        const Vector3 n(p);
        // The box's corner farthest along the plane's normal.
        const float reach = glm::dot(glm::abs(n), bounds.extents);
        if (glm::dot(n, bounds.center) + p.w + reach < 0) return false;
    }
    return true;
}

std::optional<bool> Visibility::IntersectsWithin(const Matrix4& viewProjection, const Bounds& loose) {
    bool inside = true;
    for (const Vector4& p : Planes(viewProjection).p) {
        const Vector3 n(p);
        const float reach = glm::dot(glm::abs(n), loose.extents);
        const float middle = glm::dot(n, loose.center) + p.w;
        // Far more than these sums, or Intersects' sums for a box inside,
        // can be off by rounding.
        const float room = 1e-5f * (glm::dot(glm::abs(n), glm::abs(loose.center)) + std::abs(p.w) + 2 * reach);
        if (middle + reach < -room) return false;      // all of it beyond this plane
        if (!(middle - reach > room)) inside = false;  // not all of it within (or a NaN)
    }
    if (inside) return true;
    return std::nullopt;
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
            // A loose box, when the renderer has a cheap one, mostly settles
            // it without the bounds.
            std::optional<bool> sure;
            Bounds loose;
            if (r->LooseBounds(loose)) {
                sure = false;
                for (const Matrix4& f : frusta) {
                    const std::optional<bool> within = IntersectsWithin(f, loose);
                    if (!within) {
                        sure.reset();
                        break;
                    }
                    if (*within) {
                        sure = true;
                        break;
                    }
                }
            }
            if (sure) {
                seen = *sure;
            } else {
                const Bounds b = r->bounds();
                for (const Matrix4& f : frusta)
                    if ((seen = Intersects(f, b))) break;
            }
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
                CallGuarded(b, "OnBecameVisible", [b] { b->OnBecameVisible(); });
            } else {
                CallGuarded(b, "OnBecameInvisible", [b] { b->OnBecameInvisible(); });
            }
        }
    }
}

}  // namespace platform
