#pragma once
// A coin total that counts up to each addition and jumps on removals.

#include <memory>

#include "store/CoinsCounter.h"
#include "store/TotalCoinsText.h"

namespace engine::coin {

class TotalCoinsCountText : public TotalCoinsText {
public:
    void Start() override;
    void OnDestroy() override;
    void OnUpdateCoins(ParametersUpdate data) override;

    // Seconds an addition takes to count up, 0.1 to 10.
    float _timeCounting = 1.0f;
    // Seconds between displayed steps, 0.03 to 0.4.
    float _smouth = 0.1f;
    std::unique_ptr<CoinsCounter> counter;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;
};

}  // namespace engine::coin
