/*
 * Loops a finger and a row of dots over the path of the first drag until the player drags a ball.
 * OnEnable decides once whether the hint is wanted, from the player level and the stored setting.
 * LateUpdate then ends it on a drag, hides it while the game is not ready, or converts both ends
 * to screen points for Place. SetShown is the one place that switches the hint's object.
 */
#include "ui/DragHint.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/LevelsData.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/BallMover.h"
#include "player/GameCore.h"

namespace core::ui {

namespace {
// The finger rests at each end for this share of a slide.
constexpr float kRestShare = 0.2f;
}  // namespace

void DragHint::OnEnable() {
    const data::LevelsData* levels = _levelsData.get();
    // Read only on enabling, so a level reached later counts from the next OnEnable. A stored
    // value other than 0 means the lesson is over.
    wanted_ = levels && levels->playerLevel() == _playerLevel &&
              platform::StoredSettings::GetInt(_settingKey, 0) == 0;
    elapsed_ = 0;
    SetShown(false);
}

void DragHint::OnDisable() {
    SetShown(false);
}

void DragHint::LateUpdate() {
    if (!wanted_) return;
    const GameCore* core = PlayerData::gameCore.get();
    // The first drag is the lesson learnt: gone for good.
    if (core && core->ballDragging()) {
        // The flag stops the later frames of this run, and the setting stops every later OnEnable
        // that reads the same key.
        wanted_ = false;
        platform::StoredSettings::SetInt(_settingKey, 1);
        SetShown(false);
        return;
    }
    // Counts even while the hint is not ready, so the pause may already be over when play begins.
    elapsed_ += platform::Time::unscaledDeltaTime;
    platform::Camera* cam = platform::Camera::main();
    // The order matters: the core and the index range are checked before the ball is looked up,
    // and the ball before its position is read below.
    const bool ready = core && cam && GameManager::isPlaying() && _ballIndex >= 0 &&
                       _ballIndex < static_cast<int>(core->balls().size()) &&
                       core->balls()[_ballIndex] && elapsed_ >= _showAfter;
    if (!ready) {
        SetShown(false);
        return;
    }
    // Both ends are worked out anew each frame, so the hint follows a moving ball or camera.
    const platform::Vector3 ball = core->balls()[_ballIndex]->transform().position();
    const platform::Vector3 a = cam->WorldToScreenPoint(ball);
    const platform::Vector3 b = cam->WorldToScreenPoint(_dragTo);
    SetShown(true);
    Place({a.x, a.y}, {b.x, b.y});
}

void DragHint::Place(const platform::Vector2& from, const platform::Vector2& to) {
    const platform::ui::Canvas* canvas = _finger ? _finger->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels become canvas units: at a scale factor of 2, pixel 400 is position 200.
    const platform::Vector2 a = from / scale, b = to / scale;
    // Rest, slide, rest: a slide that eases in and out reads as a drag.
    const float slide = std::max(_slideSeconds, 0.1f);
    // The floor of 0.1 above keeps this from dividing by zero. With a slide of 1.4, a pause of 0.6
    // and 1.3 seconds elapsed, phase is 0.7 / 1.4 = 0.5, moving is 0.3 / 0.6 = 0.5 and eased is
    // 0.5: the finger is halfway. Below phase 0.2 it rests at the start, above 0.8 at the end.
    const float phase = std::fmod(std::max(elapsed_ - _showAfter, 0.0f), slide) / slide;
    const float moving = std::clamp((phase - kRestShare) / (1 - 2 * kRestShare), 0.0f, 1.0f);
    const float eased = moving * moving * (3 - 2 * moving);
    if (platform::ui::RectTransform* finger = _finger.get())
        finger->anchoredPosition = a + (b - a) * eased;
    const size_t n = _dots.size();
    // Dividing by n + 1 leaves both ends free: three dots stand at 1/4, 1/2 and 3/4 of the path.
    for (size_t i = 0; i < n; ++i)
        if (platform::ui::RectTransform* dot = _dots[i].get())
            dot->anchoredPosition =
                a + (b - a) * (static_cast<float>(i + 1) / static_cast<float>(n + 1));
}

void DragHint::SetShown(bool shown) {
    showing_ = shown;
    if (platform::SceneObject* hint = _hint.get())
        if (hint->activeSelf() != shown) hint->SetActive(shown);
}

void DragHint::Validate(platform::ValidationReport& report) {
    if (!_levelsData) report.Problem("_levelsData", "the hint needs the level progress asset");
    if (!_hint) report.Problem("_hint", "the hint needs the object it shows");
    if (!_finger) report.Problem("_finger", "the hint needs its finger");
    if (_settingKey.empty())
        report.Problem("_settingKey", "the hint needs a key to remember it by");
    if (_playerLevel < 1) report.Problem("_playerLevel", "must be at least 1");
    if (_ballIndex < 0) report.Problem("_ballIndex", "must not be negative");
}

void DragHint::Describe(platform::Fields& f) {
    f("_levelsData", _levelsData)("_hint", _hint)("_finger", _finger)("_dots", _dots)(
        "_playerLevel", _playerLevel)("_ballIndex", _ballIndex)("_dragTo", _dragTo)(
        "_settingKey", _settingKey)("_slideSeconds", _slideSeconds)("_showAfter", _showAfter);
}

GLOOP_REGISTER(DragHint, "core.ui.DragHint");

}  // namespace core::ui
