#include "ui/LevelInfoUI.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"

namespace core::ui {

void LevelInfoUI::Validate(platform::ValidationReport& report) {
    if (!levelText) report.Problem("levelText", "the cell needs its number text");
}

void LevelInfoUI::Describe(platform::Fields& f) {
    f("levelText", levelText)("previousObject", previousObject)("currentObject", currentObject)(
        "nextObject", nextObject);
}

GLOOP_REGISTER(LevelInfoUI, "core.ui.LevelInfoUI");

}  // namespace core::ui
