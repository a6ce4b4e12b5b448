#pragma once
// The views the scene's controllers registered and the one now shown. At
// most one view is switched on through it at a time. Being an asset, it
// outlives scenes: each controller takes its own views out again.

#include <optional>
#include <string>
#include <vector>

#include "cameras/CameraView.h"
#include "persistence/ScriptableAsset.h"

namespace engine::camera {

class VirtualCamerasManager : public engine::ScriptableAsset {
public:
    void AddCameraView(const CameraView& view);
    void AddCameraView(const std::vector<CameraView>& views);
    // Takes out one registration of each view, the first in list order; the
    // current view among them is switched off and none is current after.
    void RemoveCameraViews(const std::vector<CameraView>& views);
    // The first view with that tag; valid until the list changes.
    const CameraView* FindCameraView(const std::string& tag) const;
    void AddCameraViewAndSwitch(const CameraView& view);

    // Switches the current view off and `view` on. A missing view, or one
    // whose camera is gone, is refused with false before anything changes:
    // the view shown stays shown. Switching to the current view turns it
    // off and on again.
    bool SwitchTo(const CameraView* view);
    bool SwitchTo(const std::string& tag) { return SwitchTo(FindCameraView(tag)); }

    // False for a missing view or one whose camera is gone.
    static bool SetFollow(platform::Transform* follow, const CameraView* view);
    static bool SetLookAt(platform::Transform* lookAt, const CameraView* view);
    bool SetFollow(platform::Transform* follow) { return SetFollow(follow, current()); }
    bool SetLookAt(platform::Transform* lookAt) { return SetLookAt(lookAt, current()); }
    bool SetFollow(platform::Transform* follow, const std::string& tag) {
        return SetFollow(follow, FindCameraView(tag));
    }
    bool SetLookAt(platform::Transform* lookAt, const std::string& tag) {
        return SetLookAt(lookAt, FindCameraView(tag));
    }

    // The current view's camera while it exists, else null.
    platform::VirtualCamera* GetVirtualCamera() const;
    const std::optional<CameraView>& GetCurrentCameraView() const { return _currentView; }
    const std::vector<CameraView>& camerasViews() const { return _camerasViews; }
    // No current view, no views.
    void Deinitialize();

    void Describe(platform::Fields&) override {}

protected:
    std::vector<CameraView> _camerasViews;
    std::optional<CameraView> _currentView;

private:
    const CameraView* current() const { return _currentView ? &*_currentView : nullptr; }
};

}  // namespace engine::camera
