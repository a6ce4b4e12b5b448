#pragma once
// Grows a pop-up in: from startScale when it is enabled towards needScale,
// a fixed share of the gap per real second, so it settles in a few tenths
// of a second even while the game's time stands still.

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

    void OnEnable() override;
    void Update() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;
};
