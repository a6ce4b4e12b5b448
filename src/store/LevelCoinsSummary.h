#pragma once
// The win panel's coins: how many the level gave, and the wallet's total
// counting up from what it was before the level to what it is now. The
// count runs in real time, so a game standing still does not hold it back.

#include <memory>

#include "platform/core/Component.h"
#include "store/CoinsCounter.h"

namespace platform::ui {
class Text;
}

namespace engine::coin {

class CoinsData;

class LevelCoinsSummary : public platform::Behaviour {
public:
    // Each time the panel shows: the level's coins, and the count from the
    // total before the level.
    void OnEnable() override;
    void OnDisable() override;

    // "+3": what the level added.
    static std::string CollectedText(int collected);

    // Seconds the count takes, 0.1 to 10.
    float _timeCounting = 1.0f;
    // Seconds between displayed steps, 0.03 to 0.4.
    float _smouth = 0.1f;
    std::unique_ptr<CoinsCounter> counter;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<platform::ui::Text> _textCollected;
    platform::Ref<platform::ui::Text> _textTotal;
    platform::Ref<CoinsData> _coinsInfo;
};

}  // namespace engine::coin
