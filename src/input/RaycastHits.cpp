#include "input/RaycastHits.h"

#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace input {

platform::SceneObject* RaycastHits::GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                                            platform::LayerMask layerMask) {
    return GetColliderHitedRaycast(camera, platform::Pointer::position3(), layerMask);
}

platform::SceneObject* RaycastHits::GetColliderHitedRaycast(const platform::Ref<platform::Camera>& camera,
                                                            const platform::Vector3& position,
                                                            platform::LayerMask layerMask) {
    const platform::Camera* cam = camera.get();
    if (!cam) return nullptr;
    const platform::Ray ray = cam->ScreenPointToRay(position);
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray.origin, ray.direction, hit, kMaxDistance, layerMask)) return nullptr;
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

}  // namespace input
