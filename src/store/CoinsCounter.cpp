#include "store/CoinsCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Normalization.h"
#include "platform/core/Component.h"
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
    // A removal, or timings that leave nothing to count with, show the
    // total at once.
    const bool timed = _timeFinished > 0 && _deltaTimeUpdate > 0 && std::isfinite(_timeFinished) &&
                       std::isfinite(_deltaTimeUpdate);
    if (amount < 0 || !timed || !host_) {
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
