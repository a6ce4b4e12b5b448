#pragma once
// The settings pop-up: sound and vibration toggles over their saved
// switches, each with an animated switch graphic. The toggles only write
// the switches; when the view opens it brings toggles and graphics to what
// is stored.

#include <vector>

#include "platform/core/Component.h"
#include "ui/IPanel.h"

namespace engine::senser {
class SenserInfo;
}
namespace platform {
class Animator;
}
namespace platform::ui {
class Button;
class Toggle;
}  // namespace platform::ui

// Content names it main.ui.SettingsView; C++ cannot have a namespace called
// main beside the program's main().
namespace mainui {

class SettingsView : public platform::Behaviour, public core::ui::IPanel {
public:
    void Start() override;
    void OnDestroy() override;

    // Opens the panel showing the stored values; the switches stay as they are.
    void Show() override;
    void Hide() override;
    // A toggle's change: writes the switch (saved and announced only when
    // it differs) and sets the graphic.
    void SwitchAudio(bool enable);
    void SwitchVibrate(bool enable);

    engine::senser::SenserInfo* audioInfo() const { return _audioInfo.get(); }
    engine::senser::SenserInfo* vibrationInfo() const { return _vibrationInfo.get(); }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<engine::senser::SenserInfo> _audioInfo;
    platform::Ref<engine::senser::SenserInfo> _vibrationInfo;
    platform::Ref<platform::ui::Button> _openBtn;
    std::vector<platform::Ref<platform::ui::Button>> _closeBtns;
    platform::Ref<platform::SceneObject> _settingPanel;
    platform::Ref<platform::ui::Toggle> _audioToggle;
    platform::Ref<platform::ui::Toggle> _vibrateToggle;
    platform::Ref<platform::Animator> _audioAnimator;
    platform::Ref<platform::Animator> _vibrateAnimator;
    int _enabledParamID = 0;
};

}  // namespace mainui
