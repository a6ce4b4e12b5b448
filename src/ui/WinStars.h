#pragma once
// The win panel's stars: once the panel has sprung in, the level's coins
// count up from 0 to those collected (out of the level's coins), then the
// stars they earned fill one by one. The best stars are kept per player
// level. Everything runs in real time: a paused game does not hold it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace data {
class LevelsData;
}
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace core::ui {

class WinStars : public platform::Behaviour {
public:
    // Stars this win earned (0 for a level skipped by a video).
    int earned() const { return earned_; }
    // The count as shown now, and how many stars are filled.
    int shownCount() const { return shown_; }
    int filledStars() const { return filled_; }
    bool isRevealing() const { return revealing_; }

    static std::string CountText(int shown, int total);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Real seconds: before the count (the panel springs in), the count
    // itself, and between stars.
    float _startDelay = 0.35f;
    float _countSeconds = 0.8f;
    float _starSeconds = 0.3f;
    platform::Color _filledColor{1.0f, 0.8f, 0.2f, 1};
    platform::Color _emptyColor{1, 1, 1, 0.25f};

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Routine Reveal(int collected, int total);
    void ShowCount(int shown, int total);
    void FillStar(int index);

    platform::Ref<data::LevelsData> _levelsData;
    platform::Ref<platform::ui::Text> _countText;
    std::vector<platform::Ref<platform::ui::Image>> _stars;
    int earned_ = 0;
    int shown_ = 0;
    int filled_ = 0;
    bool revealing_ = false;
};

}  // namespace core::ui
