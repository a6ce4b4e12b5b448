#include "store/CoinsCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/Normalization.h"
#include "platform/core/Component.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"

namespace engine {

CoinsCounter::CoinsCounter(platform::Behaviour* host, platform::Ref<platform::ui::Text> text,
                           int totalCoins, float timeFinished, float deltaTimeUpdate)
    : host_(host),
      _text(std::move(text)),
      _totalCoins(totalCoins),
      _timeFinished(timeFinished),
      _deltaTimeUpdate(deltaTimeUpdate) {}

bool CoinsCounter::UpdateCount(int totalCoins, int amount) {
    nextTarget = totalCoins;
    // A removal, timings that leave nothing to count with, or a readout
    // that is not on screen (no frames to count in: the menu's, during
    // play) show the total at once.
    const bool timed = _timeFinished > 0 && _deltaTimeUpdate > 0 && std::isfinite(_timeFinished) &&
                       std::isfinite(_deltaTimeUpdate);
    if (amount < 0 || !timed || !host_ || !host_->isActiveAndEnabled()) {
        Stop();
        isCounting_ = false;
        _totalCoins = totalCoins;
        Show(totalCoins);
        return true;
    }
    isCounting_ = true;
    // Enough per step to arrive in about _timeFinished; at least 1 so the
    // count always ends. Worked in double and clamped: the difference of two
    // ints does not fit an int.
    const double difference = static_cast<double>(totalCoins) - _totalCoins;
    const double perStep =
        std::trunc(static_cast<double>(_deltaTimeUpdate) * difference / _timeFinished) + 1;
    step = static_cast<int>(
        std::clamp(perStep, 1.0, static_cast<double>(std::numeric_limits<int>::max())));
    // One routine at a time: a running one picks up the new target and step.
    if (!routine_.IsRunning()) routine_ = host_->StartRoutine(UpdateEvery());
    return true;
}

void CoinsCounter::KeepTimingsInRange(platform::ValidationReport& report, float& timeCounting,
                                      float& stepSeconds) {
    auto keep = [&report](const char* field, float& value, float low, float high) {
        const float kept = std::isfinite(value) ? std::clamp(value, low, high) : low;
        if (kept != value)
            report.Problem(
                field, fmt::format("{} is outside {} to {} s, {} is used", value, low, high, kept));
        value = kept;
    };
    keep("_timeCounting", timeCounting, 0.1f, 10.0f);
    keep("_smouth", stepSeconds, 0.03f, 0.4f);
}

void CoinsCounter::Stop() {
    if (host_ && routine_.IsRunning()) host_->StopRoutine(routine_);
    routine_ = {};
    isCounting_ = false;
}

platform::Routine CoinsCounter::UpdateEvery() {
    while (isCounting_) {
        if (realTime) {
            co_await platform::RealSeconds{_deltaTimeUpdate};
        } else {
            co_await platform::Seconds{_deltaTimeUpdate};
        }
        const long long next = static_cast<long long>(_totalCoins) + step;
        if (isCounting_ && next < nextTarget) {
            _totalCoins = static_cast<int>(next);
        } else {
            // The last step lands on the target, never past it.
            _totalCoins = nextTarget;
            isCounting_ = false;
        }
        Show(_totalCoins);
    }
}

void CoinsCounter::Show(int value) {
    if (_text) _text->text = Normalization::NormalizeScore(static_cast<float>(value), "0.00");
}

}  // namespace engine
