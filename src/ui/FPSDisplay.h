#pragma once
// A frame-time label in the top left corner: an exponential moving average
// of the unscaled frame time, so the game's time scale does not show.

#include <string>

#include "platform/core/Component.h"

namespace engine {

class FPSDisplay : public platform::Behaviour {
public:
    float deltaTime = 0;

    void Describe(platform::Fields& f) override;
    void Update() override;
    void OnGUI() override;

    // "16.7 ms (60 fps)"
    std::string text() const;
};

}  // namespace engine
