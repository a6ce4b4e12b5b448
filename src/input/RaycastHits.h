#pragma once
// Pointer ray casts: against physics colliders from a camera.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
}

namespace input {

class RaycastHits {
public:
    // How far a pointer ray reaches, world units.
    static constexpr float kMaxDistance = 300;

    // The scene object of the first collider hit by the ray from `camera`
    // through the screen point, or null (also for an empty camera).
    static platform::SceneObject* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                                          platform::LayerMask layerMask);
    static platform::SceneObject* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                                          const platform::Vector3& position,
                                                          platform::LayerMask layerMask);
    template <class T>
    static T* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera, const platform::Vector3& position,
                                      platform::LayerMask layerMask) {
        platform::SceneObject* hit = GetColliderHitedRaycast(camera, position, layerMask);
        return hit ? hit->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                      const platform::Vector3& position) {
        return GetColliderHitedRaycast<T>(camera, position, platform::Layers::DefaultRaycastLayers());
    }
};

}  // namespace input
