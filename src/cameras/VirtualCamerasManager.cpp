/*
 * Keeps copies of the registered views in order of registration, plus a separate copy of the one
 * shown, and passes the "on" state from camera to camera. Tag lookups feed the pointer overloads,
 * which refuse null, so an unknown tag ends as false with nothing changed. As the current view is
 * a copy and not a pointer into the list, it stays valid when the list grows or shrinks.
 */
#include "cameras/VirtualCamerasManager.h"

#include <algorithm>

#include "platform/scene/Registry.h"

namespace engine::camera {

void VirtualCamerasManager::AddCameraView(const CameraView& view) {
    _camerasViews.push_back(view);
}

void VirtualCamerasManager::AddCameraView(const std::vector<CameraView>& views) {
    _camerasViews.insert(_camerasViews.end(), views.begin(), views.end());
}

void VirtualCamerasManager::RemoveCameraViews(const std::vector<CameraView>& views) {
    for (const CameraView& view : views) {
        // Views match by value, one list entry for each view passed. Removing A from A, B, A
        // leaves B, A, and if A was shown it goes off even though an equal entry remains.
        auto it = std::find(_camerasViews.begin(), _camerasViews.end(), view);
        if (it == _camerasViews.end()) continue;
        _camerasViews.erase(it);
        if (_currentView && *_currentView == view) {
            _currentView->Off();
            _currentView.reset();
        }
    }
}

const CameraView* VirtualCamerasManager::FindCameraView(const std::string& tag) const {
    for (const CameraView& view : _camerasViews)
        if (view.tag().compare(tag) == 0) return &view;
    return nullptr;
}

void VirtualCamerasManager::AddCameraViewAndSwitch(const CameraView& view) {
    AddCameraView(view);
    // Switches by address, not by tag: the new entry is last, and a tag lookup would stop at an
    // older view with the same tag.
    SwitchTo(&_camerasViews.back());
}

bool VirtualCamerasManager::SwitchTo(const CameraView* view) {
    // Looked at first: a view that cannot be shown must not take the
    // shown one away, or no camera would be live.
    if (!view || !view->isEnable()) return false;
    const CameraView next = *view;  // `view` may point into the list
    // The current camera may have gone since it was shown; then there is nothing to switch off.
    if (_currentView && _currentView->isEnable()) _currentView->Off();
    _currentView = next;
    // On comes after Off, so switching to the view already shown leaves it on.
    _currentView->On();
    return true;
}

bool VirtualCamerasManager::SetFollow(platform::Transform* follow, const CameraView* view) {
    if (!view || !view->isEnable()) return false;
    view->SetFollow(follow);
    return true;
}

bool VirtualCamerasManager::SetLookAt(platform::Transform* lookAt, const CameraView* view) {
    if (!view || !view->isEnable()) return false;
    view->SetLookAt(lookAt);
    return true;
}

platform::VirtualCamera* VirtualCamerasManager::GetVirtualCamera() const {
    return _currentView && _currentView->isEnable() ? _currentView->virtualCamera() : nullptr;
}

void VirtualCamerasManager::Deinitialize() {
    // Only forgets the views: Off is not called here, so a camera that is on is left as it was.
    _currentView.reset();
    _camerasViews.clear();
}

GLOOP_REGISTER(VirtualCamerasManager, "engine.camera.VirtualCamerasManager");

}  // namespace engine::camera
