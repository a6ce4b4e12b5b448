#pragma once
// Example: the game's three state flags as blue debug labels at the left.

#include <string>

#include "platform/core/Component.h"

namespace examples {

class ScreenShowExample : public platform::Behaviour {
public:
    void Describe(platform::Fields&) override {}
    void OnGUI() override;
    // The three rows' texts, "Level playing: True" and so on.
    static std::string Row(int index);
};

}  // namespace examples
