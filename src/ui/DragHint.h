#pragma once
// Level 1 teaches the first move: a finger slides from the ball the first
// drag takes toward the wall it goes to, along a dotted path, until the
// player drags a ball. Shown once: the stored settings remember it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace data {
class LevelsData;
}
namespace platform::ui {
class RectTransform;
}

namespace core::ui {

class DragHint : public platform::Behaviour {
public:
    static constexpr const char* kDefaultSettingKey = "hint_first_drag";

    // Whether the hint is up this frame.
    bool isShowing() const { return showing_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The player level that teaches, the ball (index in the player's balls)
    // and where in the world the drag goes.
    int _playerLevel = 1;
    int _ballIndex = 0;
    platform::Vector3 _dragTo{0};
    std::string _settingKey = kDefaultSettingKey;
    // Real seconds of one slide, and the pause before the first.
    float _slideSeconds = 1.4f;
    float _showAfter = 0.6f;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void SetShown(bool shown);
    // Places the finger and the dots between two screen points.
    void Place(const platform::Vector2& from, const platform::Vector2& to);

    platform::Ref<data::LevelsData> _levelsData;
    // The hint's root (turned on and off), the finger and the path's dots,
    // all anchored at the lower left corner of a full-screen parent.
    platform::Ref<platform::SceneObject> _hint;
    platform::Ref<platform::ui::RectTransform> _finger;
    std::vector<platform::Ref<platform::ui::RectTransform>> _dots;
    bool wanted_ = false;
    bool showing_ = false;
    float elapsed_ = 0;
};

}  // namespace core::ui
