#pragma once
// Example: the camera views follow the game: the start view when a level
// starts, the lose view (added to the set-up once) when it is lost.

#include <string>

#include "cameras/CameraView.h"
#include "cameras/VirtualCamerasManager.h"
#include "platform/core/Component.h"

namespace examples {

class SwitchCamerasExample : public platform::Behaviour {
public:
    platform::Ref<engine::camera::VirtualCamerasManager> virtualCamerasManager;

    void Describe(platform::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void SwitchToStart();
    // Adds `_loseView` to the set-up on the first loss only: a view listed
    // twice would need taking out twice.
    void SwitchToLose();

private:
    std::string _startViewTag = "OnStart";
    engine::camera::CameraView _loseView;
    bool loseViewAdded_ = false;
};

}  // namespace examples
