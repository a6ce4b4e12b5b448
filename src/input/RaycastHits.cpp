/*
 * Casts a screen point into the UI or into the physics world. The forms without a position take
 * the pointer's current one and call the forms that do the work. UI hits come back as a list, the
 * physics hit as the collider's object or null.
 */
#include "input/RaycastHits.h"

#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace input {

std::vector<platform::ui::RaycastResult> RaycastHits::GetRaycastResults(
    const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster) {
    return GetRaycastResults(graphicRaycaster, platform::Pointer::position3());
}

std::vector<platform::ui::RaycastResult> RaycastHits::GetRaycastResults(
    const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
    const platform::Vector3& position) {
    std::vector<platform::ui::RaycastResult> results;
    const platform::ui::GraphicRaycaster* caster = graphicRaycaster.get();
    // No ray caster gives the same empty list as no hit, which ControllerInputs::OnClickUI reads
    // as nothing under the pointer.
    if (!caster) return results;
    platform::ui::PointerEventData eventData(platform::ui::EventSystem::current());
    eventData.position = {position.x, position.y};
    caster->Raycast(eventData, results);
    return results;
}

platform::SceneObject* RaycastHits::GetColliderHitedRaycast(
    const platform::Ref<platform::Camera>& camera, platform::LayerMask layerMask) {
    return GetColliderHitedRaycast(camera, platform::Pointer::position3(), layerMask);
}

platform::SceneObject* RaycastHits::GetColliderHitedRaycast(
    const platform::Ref<platform::Camera>& camera, const platform::Vector3& position,
    platform::LayerMask layerMask) {
    const platform::Camera* cam = camera.get();
    // An empty camera is not replaced by the main one, as it is in CrossInputs::GetCrossPoint;
    // callers get null, the same as for a miss.
    if (!cam) return nullptr;
    const platform::Ray ray = cam->ScreenPointToRay(position);
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray.origin, ray.direction, hit, kMaxDistance, layerMask))
        return nullptr;
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

}  // namespace input
