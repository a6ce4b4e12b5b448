#pragma once
// The house network's place in the frame: it advances the network's clock on
// real time (ads run while the game is paused) and draws its banner and card
// in the GUI pass. Created by the network and kept across scene loads.

#include "platform/core/Component.h"

namespace platform::services {

class HouseAdNetwork;

class HouseAdPresenter : public Behaviour {
public:
    // Cleared by the network when it goes first.
    HouseAdNetwork* network = nullptr;

    void Update() override;
    void OnGUI() override;
};

}  // namespace platform::services
