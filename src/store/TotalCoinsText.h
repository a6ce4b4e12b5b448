#pragma once
// A text showing the wallet's total, abbreviated (1.50K), kept up to date.

#include "platform/core/Component.h"
#include "store/ParametersUpdate.h"

namespace platform::ui {
class Text;
}

namespace engine::coin {

class CoinsData;

class TotalCoinsText : public platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    virtual void OnUpdateCoins(ParametersUpdate data);

    // The total as every coin text writes it.
    static std::string Format(int total);

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

protected:
    platform::Ref<platform::ui::Text> _textTotalCoins;
    platform::Ref<CoinsData> _coinsInfo;

private:
    // The wallet subscribed to, so that the unsubscription reaches it; reads
    // empty when the run ends and the wallet went first.
    platform::Ref<CoinsData> subscribed_;
};

}  // namespace engine::coin
