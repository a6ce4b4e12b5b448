/*
 * Presents the result of a finished level: a coin count that runs up, then the earned stars
 * filling one after another. OnEnable works out the stars, records them and resets the display
 * before it starts Reveal. Reveal advances the count and the stars on real time, while Update
 * separately shrinks each popped star back to its normal size. earned_ is the result, whereas
 * shown_ and filled_ tell how far the display has come.
 */
#include "ui/WinStars.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/GameManager.h"
#include "levels/GameLevel.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/LevelStars.h"
#include "store/CoinCollector.h"

namespace core::ui {

namespace {
// A star that fills pops to this size and settles back to 1.
constexpr float kStarPop = 1.35f;
// Share of the pop's remaining gap closed per real second.
constexpr float kStarSettlePerSecond = 9;
}  // namespace

std::string WinStars::CountText(int shown, int total) {
    return fmt::format("{} / {}", shown, total);
}

void WinStars::OnEnable() {
    const engine::coin::CoinCollector* collector = engine::coin::CoinCollector::current();
    const core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    const int total = level ? level->coinCount() : 0;
    // Without a level the total is 0, which also forces the collected count to 0. The clamp keeps
    // the display from reading more coins than the level holds.
    const int collected = std::clamp(collector ? collector->collected() : 0, 0, total);
    // A level skipped by a video was not finished: no stars.
    const bool skipped = GameManager::isLost;
    earned_ = skipped ? 0 : progress::LevelStars::ForCoins(collected, total);
    // Progress has already moved on to the next level when the panel shows.
    if (GameManager::isWin && !skipped)
        if (const data::LevelsData* levels = _levelsData.get())
            progress::LevelStars::Record(levels->playerLevel() - 1, earned_);

    filled_ = 0;
    for (const auto& star : _stars)
        if (platform::ui::Image* image = star.get()) {
            image->color = _emptyColor;
            image->transform().SetLocalScale({1, 1, 1});
        }
    // Resets shown_ as well as the text. Reveal's loop compares shown_ with the collected count,
    // so a value left from an earlier showing could end the count at once.
    ShowCount(0, total);
    StartRoutine(Reveal(collected, total));
}

void WinStars::OnDisable() {
    // A reveal cut short does not reach its own last line, so the flag is cleared here too.
    revealing_ = false;
}

platform::Routine WinStars::Reveal(int collected, int total) {
    revealing_ = true;
    co_await platform::RealSeconds{_startDelay};
    float elapsed = 0;
    // With no coins the loop is skipped and the text stays at zero.
    while (shown_ < collected) {
        co_await platform::NextFrame{};
        elapsed += platform::Time::unscaledDeltaTime;
        // The lower bound on the divisor allows a _countSeconds of 0. With 12 coins and a 1 s
        // count, 0.5 s gives a share of 0.5 and shows 6.
        const float share = std::clamp(elapsed / std::max(_countSeconds, 1e-3f), 0.0f, 1.0f);
        ShowCount(static_cast<int>(std::floor(share * static_cast<float>(collected))), total);
        // Sets the exact whole number at the end, so leaving the loop does not depend on how a
        // float rounds a large count.
        if (share >= 1) ShowCount(collected, total);
    }
    for (int i = 0; i < earned_; ++i) {
        co_await platform::RealSeconds{_starSeconds};
        FillStar(i);
    }
    revealing_ = false;
}

void WinStars::ShowCount(int shown, int total) {
    shown_ = shown;
    if (platform::ui::Text* text = _countText.get()) text->text = CountText(shown, total);
}

void WinStars::FillStar(int index) {
    // The count goes up before the bounds check, so filled_ matches the earned stars even when
    // there are fewer images.
    filled_ = index + 1;
    if (index >= static_cast<int>(_stars.size())) return;
    if (platform::ui::Image* image = _stars[index].get()) {
        image->color = _filledColor;
        image->transform().SetLocalScale({kStarPop, kStarPop, 1});
    }
}

void WinStars::Update() {
    const float k =
        std::clamp(platform::Time::unscaledDeltaTime * kStarSettlePerSecond, 0.0f, 1.0f);
    for (const auto& star : _stars)
        if (platform::ui::Image* image = star.get()) {
            platform::Transform& t = image->transform();
            const float s = t.localScale().x;
            // An exact comparison is enough, because untouched stars are set to 1 and the snap
            // below ends on exactly 1.
            if (s == 1) continue;
            // A 0.02 s frame gives k = 0.18, taking a star from 1.35 to 1.287. The steps shrink
            // with the gap, so the last 0.002 is jumped.
            const float next = std::abs(s - 1) < 0.002f ? 1 : s + (1 - s) * k;
            t.SetLocalScale({next, next, 1});
        }
}

void WinStars::Validate(platform::ValidationReport& report) {
    if (!_levelsData) report.Problem("_levelsData", "the stars need the level progress asset");
    if (!_countText) report.Problem("_countText", "the stars need a text for the coin count");
    if (static_cast<int>(_stars.size()) != progress::LevelStars::kMaxStars)
        report.Problem("_stars",
                       fmt::format("needs {} star images", progress::LevelStars::kMaxStars));
    for (const auto& star : _stars)
        if (!star) report.Problem("_stars", "a star image is missing");
    // One problem covers all three timings and is filed under _countSeconds, whichever of them is
    // negative.
    if (_startDelay < 0 || _countSeconds < 0 || _starSeconds < 0)
        report.Problem("_countSeconds", "the timings must not be negative");
}

void WinStars::Describe(platform::Fields& f) {
    f("_levelsData", _levelsData)("_countText", _countText)("_stars", _stars)(
        "_startDelay", _startDelay)("_countSeconds", _countSeconds)("_starSeconds", _starSeconds)(
        "_filledColor", _filledColor)("_emptyColor", _emptyColor);
}

GLOOP_REGISTER(WinStars, "core.ui.WinStars");

}  // namespace core::ui
