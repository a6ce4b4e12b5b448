#pragma once
// Level 2 explains the grey ball: when the player tries to pull the last
// ball holding on, a one-line hint says that one must hold on, for a few
// seconds. Shown once: the stored settings remember it.

#include <string>

#include "platform/core/Component.h"

class BallMover;
namespace data {
class LevelsData;
}

namespace core::ui {

class HoldOnHint : public platform::Behaviour {
public:
    static constexpr const char* kDefaultSettingKey = "hint_hold_on";

    bool isShowing() const { return showing_; }

    void OnEnable() override;
    void OnDisable() override;

    int _playerLevel = 2;
    std::string _settingKey = kDefaultSettingKey;
    // Real seconds the line stays up.
    float _showSeconds = 3;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void LastBallHeld(BallMover* ball);
    platform::Routine ShowForAWhile();
    void SetShown(bool shown);

    platform::Ref<data::LevelsData> _levelsData;
    platform::Ref<platform::SceneObject> _hint;
    bool showing_ = false;
};

}  // namespace core::ui
