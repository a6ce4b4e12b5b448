#pragma once
// Example: level progress reported to analytics with paced interstitials,
// the level number kept in the stored settings ("level id").

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace examples {

class ExampleProgress : public platform::Behaviour {
public:
    int currentLevel = 0;
    platform::Ref<platform::ui::Text> textLevel;

    void Describe(platform::Fields& f) override;
    void OnEnable() override;
    void MakeStart();
    void MakeWin();
    void MakeLose();
};

}  // namespace examples
