#pragma once
// Registers a scene's authored views with the shared manager while it is
// enabled and shows the default one; on disable it takes back only its own
// views, so another controller's stay registered.

#include <string>
#include <vector>

#include "cameras/CameraView.h"
#include "persistence/IValidate.h"
#include "platform/core/Component.h"

namespace engine::camera {

class VirtualCamerasManager;

class ControllerVirtualCameras : public platform::Behaviour, public engine::IValidate {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Initialize();
    // Brings the authored activity in line: only the default view on.
    void Validate(platform::ValidationReport& report) override;

    VirtualCamerasManager* camerasInfo() const { return _camerasInfo.get(); }

    void Describe(platform::Fields& f) override;

private:
    platform::Ref<VirtualCamerasManager> _camerasInfo;
    std::string _defaultSwitch = "Default";
    std::vector<CameraView> _views;
};

}  // namespace engine::camera
