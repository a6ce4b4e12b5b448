#pragma once
// One cell of the level strip: its number, the marks the strip turns on,
// and under a passed level the best stars it earned.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace core::ui {

class LevelInfoUI : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Text> levelText;
    // Each mark may be left empty.
    platform::Ref<platform::SceneObject> previousObject;
    platform::Ref<platform::SceneObject> currentObject;
    // Left as the template has it.
    platform::Ref<platform::SceneObject> nextObject;
    // The row of stars, shown for passed levels only; may be left empty.
    platform::Ref<platform::SceneObject> starsObject;
    std::vector<platform::Ref<platform::ui::Image>> stars;
    platform::Color starOnColor{1.0f, 0.8f, 0.2f, 1};
    platform::Color starOffColor{0.17f, 0.18f, 0.43f, 0.3f};

    // Shows `count` of the stars filled (the row hidden when not `shown`).
    void ShowStars(bool shown, int count);
    int filledStars() const { return filledStars_; }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    int filledStars_ = 0;
};

}  // namespace core::ui
