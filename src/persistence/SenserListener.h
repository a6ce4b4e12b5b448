#pragma once
// Hands a saved switch's value to whatever follows it (the sound's mute,
// the vibration): once when enabled, so a restart restores it, and again on
// every change. The followers are authored calls taking the switch's value
// (true: on), e.g. {"target": {"ref": "audio", "component": ...},
// "method": "SetEnabled"}.

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace engine::senser {

class SenserInfo;

class SenserListener : public platform::Behaviour {
public:
    platform::ui::UiEvent<bool> onSwitch;

    void OnEnable() override;
    void OnDisable() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void Switched(bool enable) { onSwitch.Invoke(enable); }

    platform::Ref<SenserInfo> _senser;
};

}  // namespace engine::senser
