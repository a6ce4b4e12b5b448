#pragma once
// Pointer ray casts: which UI elements lie under a screen point, and which
// physics collider a camera sees there.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/input/Pointer.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform {
class Camera;
}

namespace input {

class RaycastHits {
public:
    // How far a pointer ray reaches, world units.
    static constexpr float kMaxDistance = 300;

    // The UI hits under the pointer (or `position`; z is ignored), in the
    // ray caster's order, topmost first; empty for an empty ray caster.
    static std::vector<platform::ui::RaycastResult> GetRaycastResults(
        const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster);
    static std::vector<platform::ui::RaycastResult> GetRaycastResults(
        const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
        const platform::Vector3& position);

    // The first component T on a UI hit's object, in hit order.
    template <class T>
    static T* ObjectRaycasterCanvas(
        const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
        const platform::Vector3& position) {
        for (const platform::ui::RaycastResult& hit : GetRaycastResults(graphicRaycaster, position))
            if (platform::SceneObject* o = hit.gameObject.get())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    static T* ObjectRaycasterCanvas(
        const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster) {
        return ObjectRaycasterCanvas<T>(graphicRaycaster, platform::Pointer::position3());
    }

    // The scene object of the first collider hit by the ray from `camera`
    // through the screen point, or null (also for an empty camera).
    static platform::SceneObject* GetColliderHitedRaycast(
        const platform::Ref<platform::Camera>& camera, platform::LayerMask layerMask);
    static platform::SceneObject* GetColliderHitedRaycast(
        const platform::Ref<platform::Camera>& camera, const platform::Vector3& position,
        platform::LayerMask layerMask);
    template <class T>
    static T* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                      const platform::Vector3& position,
                                      platform::LayerMask layerMask) {
        platform::SceneObject* hit = GetColliderHitedRaycast(camera, position, layerMask);
        return hit ? hit->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                      const platform::Vector3& position) {
        return GetColliderHitedRaycast<T>(camera, position,
                                          platform::Layers::DefaultRaycastLayers());
    }
};

}  // namespace input
