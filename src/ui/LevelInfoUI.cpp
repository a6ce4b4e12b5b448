/*
 * Fills one cell of a level strip with its earned stars. LevelsProgress creates the cells, writes
 * the number and marks through the public references, and calls ShowStars for the rest.
 */
#include "ui/LevelInfoUI.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace core::ui {

// A hidden row counts as zero filled stars, whatever count says. The images are recoloured even
// then, so no earlier colours remain. With three images and count 2, indexes 0 and 1 get
// starOnColor and index 2 gets starOffColor.
void LevelInfoUI::ShowStars(bool shown, int count) {
    filledStars_ = shown ? count : 0;
    if (platform::SceneObject* row = starsObject.get()) row->SetActive(shown);
    for (size_t i = 0; i < stars.size(); ++i)
        if (platform::ui::Image* star = stars[i].get())
            star->color = static_cast<int>(i) < filledStars_ ? starOnColor : starOffColor;
}

void LevelInfoUI::Validate(platform::ValidationReport& report) {
    if (!levelText) report.Problem("levelText", "the cell needs its number text");
    for (const auto& star : stars)
        if (!star) report.Problem("stars", "a star image is missing");
}

void LevelInfoUI::Describe(platform::Fields& f) {
    f("levelText", levelText)("previousObject", previousObject)("currentObject", currentObject)(
        "nextObject", nextObject)("starsObject", starsObject)("stars", stars)(
        "starOnColor", starOnColor)("starOffColor", starOffColor);
}

GLOOP_REGISTER(LevelInfoUI, "core.ui.LevelInfoUI");

}  // namespace core::ui
