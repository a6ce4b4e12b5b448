#pragma once
// Grows a pop-up in: from startScale when it is enabled towards needScale,
// a fixed share of the gap per real second, so it settles in a few tenths
// of a second even while the game's time stands still. With an overshoot it
// springs instead: past needScale and back, over springSeconds of real time.

#include "platform/core/Component.h"

namespace platform::ui {
class RectTransform;
}

class Popup : public platform::Behaviour {
public:
    // The element that is scaled.
    platform::Ref<platform::ui::RectTransform> rectTransform;
    float startScale = 1;
    // Others (components, animations) may move the target.
    float needScale = 1;
    // 0 approaches without passing the target; above 0, how far the spring
    // swings past it (the back ease's constant: 1.7 overshoots about 10 %).
    float overshoot = 0;
    float springSeconds = 0.45f;

    // The spring's shape: 0 at t = 0, 1 at t = 1, above 1 in between.
    static float BackEaseOut(float t, float overshoot);

    void OnEnable() override;
    void Update() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    float springElapsed_ = 0;
    float springFrom_ = 1;
};
