#pragma once
// The play panel's coin readout: the coins collected in the level being
// played, from the running scene's collector, updated as each one comes.

#include "platform/core/Component.h"

namespace platform::ui {
class Text;
}

namespace engine::coin {

class CoinCollector;

class LevelCoinsText : public platform::Behaviour {
public:
    // Shows the count at once each time the panel shows, and follows it
    // while shown.
    void OnEnable() override;
    void OnDisable() override;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void Show(int collected);

    platform::Ref<platform::ui::Text> _textCollected;
    // The collector subscribed to, so that the unsubscription reaches it.
    platform::Ref<CoinCollector> subscribed_;
};

}  // namespace engine::coin
