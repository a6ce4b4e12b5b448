/*
 * Wraps a tag and a reference to a virtual camera, and acts on the camera only after checking that
 * it still exists, so calls on an empty view do nothing. Switching works on the camera's scene
 * object, which copies of a view share.
 */
#include "cameras/CameraView.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VirtualCamera.h"

namespace engine::camera {

CameraView::CameraView(std::string tag, platform::VirtualCamera* virtualCamera) {
    if (!virtualCamera) {
        platform::Log::Error("ShotrigVirtualCamera parameter equal null!.");
        // Returns before the tag is stored, so a failed view equals a default-made one.
        return;
    }
    _tag = std::move(tag);
    _virtualCamera = virtualCamera;
    // Must follow the assignment above, as Off acts through _virtualCamera.
    Off();
}

platform::VirtualCamera* CameraView::virtualCamera() const {
    return _virtualCamera.get();
}

// Tells whether there is a camera, not whether it is on; the answer stays true after Off.
bool CameraView::isEnable() const {
    return _virtualCamera.get() != nullptr;
}

void CameraView::Off() const {
    if (auto* v = _virtualCamera.get()) v->gameObject()->SetActive(false);
}

void CameraView::On() const {
    if (auto* v = _virtualCamera.get()) v->gameObject()->SetActive(true);
}

void CameraView::SetFollow(platform::Transform* follow) const {
    if (auto* v = _virtualCamera.get()) v->follow = follow;
}

void CameraView::SetLookAt(platform::Transform* lookAt) const {
    if (auto* v = _virtualCamera.get()) v->lookAt = lookAt;
}

bool operator==(const CameraView& a, const CameraView& b) {
    // Compares the cameras as they resolve now, so views with equal tags whose cameras are both
    // gone count as equal.
    return a._tag == b._tag && a._virtualCamera.get() == b._virtualCamera.get();
}

void CameraView::Describe(platform::Fields& f) {
    f("_tag", _tag)("_virtualCamera", _virtualCamera);
}

}  // namespace engine::camera
