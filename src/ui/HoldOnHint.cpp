/*
 * Waits for the event that the last ball was held, and on the right level shows one line for a few
 * seconds. LastBallHeld checks the conditions and records the hint as seen, then ShowForAWhile
 * switches the line on and off. The subscription lasts from OnEnable to OnDisable.
 */
#include "ui/HoldOnHint.h"

#include "levels/LevelsData.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/storage/StoredSettings.h"
#include "player/GameCore.h"

namespace core::ui {

void HoldOnHint::OnEnable() {
    SetShown(false);
    GameCore::onLastBallHeld.Add(this, &HoldOnHint::LastBallHeld);
}

void HoldOnHint::OnDisable() {
    // The event is static and outlives this object, so the handler must not stay on it.
    GameCore::onLastBallHeld.RemoveAll(this);
    SetShown(false);
}

void HoldOnHint::LastBallHeld(BallMover*) {
    const data::LevelsData* levels = _levelsData.get();
    // A second pull while the line is up is ignored and does not restart its time.
    if (showing_ || !levels || levels->playerLevel() != _playerLevel) return;
    if (platform::StoredSettings::GetInt(_settingKey, 0) != 0) return;
    // Stored before the line appears, so a showing that is cut short still counts as the one time.
    platform::StoredSettings::SetInt(_settingKey, 1);
    StartRoutine(ShowForAWhile());
}

// Real time: the line reads the same whatever the game's time does.
platform::Routine HoldOnHint::ShowForAWhile() {
    SetShown(true);
    co_await platform::RealSeconds{_showSeconds};
    SetShown(false);
}

void HoldOnHint::SetShown(bool shown) {
    showing_ = shown;
    if (platform::SceneObject* hint = _hint.get())
        if (hint->activeSelf() != shown) hint->SetActive(shown);
}

void HoldOnHint::Validate(platform::ValidationReport& report) {
    if (!_levelsData) report.Problem("_levelsData", "the hint needs the level progress asset");
    if (!_hint) report.Problem("_hint", "the hint needs the line it shows");
    if (_settingKey.empty())
        report.Problem("_settingKey", "the hint needs a key to remember it by");
    if (_showSeconds <= 0) report.Problem("_showSeconds", "must be greater than 0");
}

void HoldOnHint::Describe(platform::Fields& f) {
    f("_levelsData", _levelsData)("_hint", _hint)("_playerLevel", _playerLevel)(
        "_settingKey", _settingKey)("_showSeconds", _showSeconds);
}

GLOOP_REGISTER(HoldOnHint, "core.ui.HoldOnHint");

}  // namespace core::ui
