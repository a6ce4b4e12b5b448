/*
 * Builds a row of level cells around the player's current level and fills a progress bar to match.
 * Initialize reads the level from the progress asset, works out which block of levels holds it,
 * then instantiates one cell per level and hands the stars to LevelInfoUI. PanelMenu calls it each
 * time the menu is shown, and isInited keeps the row from being built twice.
 */
#include "ui/LevelsProgress.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "levels/LevelsData.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Template.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/LevelStars.h"
#include "ui/LevelInfoUI.h"

namespace core::ui {

void LevelsProgress::Initialize() {
    // The flag is set at the very end, so a call that stops at the error below leaves it false and
    // the next call tries again.
    if (isInited) return;
    data::LevelsData* levels = _levelsData.get();
    if (!levels || _levelsLenght < 1) {
        platform::Log::Error("The level strip has no level progress or no cells to show");
        return;
    }
    const int P = levels->playerLevel();
    const int L = _levelsLenght;
    // Whole numbers, wide enough for the cells after the largest level: a
    // float loses the low digits of a large level.
    const int64_t first = static_cast<int64_t>(P - 1) / L * L + 1;
    // Integer division picks the block. With L = 5 and P = 7, (7 - 1) / 5 * 5 + 1 = 6, so the
    // cells read 6 to 10. P = 5 still gives 1 to 5, and P = 6 starts the next block.
    for (int i = 0; i < L; ++i) {
        const int64_t number = first + i;
        platform::SceneObject* cell =
            platform::Instantiate(_levelsImagesPrefab.get(), _contents.get());
        LevelInfoUI* info = cell ? cell->GetComponent<LevelInfoUI>() : nullptr;
        if (!info) {
            platform::Log::Error("The level cell template has no LevelInfoUI on its root");
            continue;
        }
        if (platform::ui::Text* text = info->levelText.get()) text->text = std::to_string(number);
        // Passed levels show their best; a number past what an int holds has none.
        const int best = number < P ? progress::LevelStars::Best(static_cast<int>(number)) : 0;
        info->ShowStars(number < P, best);
        // Marks are switched on here and never off, so cells after the current level, and the
        // marks not chosen, keep the state the template gives them.
        if (number < P) {
            if (platform::SceneObject* mark = info->previousObject.get()) mark->SetActive(true);
        } else if (number == P) {
            if (platform::SceneObject* mark = info->currentObject.get()) mark->SetActive(true);
        }
    }
    // The added tenth puts the end of the bar mid-cell when L is 5: P = 6 gives 0.1, P = 7 gives
    // 0.3 and P = 10 gives 0.9.
    if (platform::ui::Image* bar = _progressImage.get())
        bar->fillAmount = static_cast<float>(P - first) / static_cast<float>(L) + 0.1f;
    isInited = true;
}

void LevelsProgress::Validate(platform::ValidationReport& report) {
    if (!_levelsData) report.Problem("_levelsData", "the strip needs the level progress asset");
    if (!_levelsImagesPrefab)
        report.Problem("_levelsImagesPrefab", "the strip needs its cell template");
    if (!_contents) report.Problem("_contents", "the strip needs a parent for its cells");
    if (!_progressImage) report.Problem("_progressImage", "the strip needs its progress bar");
    if (_levelsLenght < 1) report.Problem("_levelsLenght", "must be at least 1");
}

void LevelsProgress::Describe(platform::Fields& f) {
    f("_levelsData", _levelsData)("_levelsImagesPrefab", _levelsImagesPrefab)(
        "_contents", _contents)("_progressImage", _progressImage)("_levelsLenght", _levelsLenght)(
        "isInited", isInited);
}

GLOOP_REGISTER(LevelsProgress, "core.ui.LevelsProgress");

}  // namespace core::ui
