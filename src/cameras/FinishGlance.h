#pragma once
// When a level arrives, a short look at its finish, so the player sees the
// goal, then back to the default view, all while the level arrives. At
// its arrival the level's show lands the camera on the view for good.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine::camera {

class VirtualCamerasManager;

class FinishGlance : public platform::Behaviour {
public:
    void Start() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Routine Glance();

    platform::Ref<VirtualCamerasManager> _camerasInfo;
    std::string _glanceTag = "Finish";
    std::string _defaultTag = "Default";
    // Real seconds on the finish before turning back.
    float _glanceSeconds = 0.3f;
};

}  // namespace engine::camera
