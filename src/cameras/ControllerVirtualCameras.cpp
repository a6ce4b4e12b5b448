/*
 * Ties a scene's list of views to the shared manager. Enabling adds copies of the views and then
 * switches by tag, and disabling removes them again by value. Validation works apart from the
 * manager, on the scene's own cameras.
 */
#include "cameras/ControllerVirtualCameras.h"

#include <fmt/format.h>

#include "cameras/VirtualCamerasManager.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace engine::camera {

void ControllerVirtualCameras::OnEnable() {
    Initialize();
}

void ControllerVirtualCameras::Initialize() {
    VirtualCamerasManager* info = _camerasInfo.get();
    if (!info) return;
    info->AddCameraView(_views);
    // The tag is searched in the manager's whole list, so a view registered earlier under the same
    // tag wins over this controller's own. An unknown tag leaves the shown view as it is.
    info->SwitchTo(_defaultSwitch);
}

void ControllerVirtualCameras::OnDisable() {
    if (VirtualCamerasManager* info = _camerasInfo.get()) info->RemoveCameraViews(_views);
}

void ControllerVirtualCameras::Validate(platform::ValidationReport& report) {
    if (!_camerasInfo) report.Problem("_camerasInfo", "the controller needs the views manager");
    const CameraView* byDefault = nullptr;
    for (size_t i = 0; i < _views.size(); ++i) {
        const CameraView& view = _views[i];
        if (!view.isEnable())
            report.Problem(fmt::format("_views[{}]", i), "the view has no virtual camera");
        view.Off();
        // The first match wins: with tags Side, Default, Default and the default switch "Default",
        // index 1 is kept and index 2 stays off.
        if (!byDefault && view.tag() == _defaultSwitch) byDefault = &view;
    }
    // Done after the loop, which has just switched this view off with the rest.
    if (byDefault)
        byDefault->On();
    else
        report.Problem("_defaultSwitch", fmt::format("no view is tagged \"{}\"", _defaultSwitch));
}

void ControllerVirtualCameras::Describe(platform::Fields& f) {
    f("_camerasInfo", _camerasInfo)("_defaultSwitch", _defaultSwitch)("_views", _views);
}

GLOOP_REGISTER(ControllerVirtualCameras, "engine.camera.ControllerVirtualCameras");

}  // namespace engine::camera
