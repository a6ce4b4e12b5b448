/*
 * Forwards the frame's update and GUI calls to the network, and does nothing while the pointer is
 * null.
 */
#include "platform/services/HouseAdPresenter.h"

#include "platform/core/Time.h"
#include "platform/services/HouseAdNetwork.h"

namespace platform::services {

void HouseAdPresenter::Update() {
    if (network) network->Tick(Time::unscaledDeltaTime);
}

void HouseAdPresenter::OnGUI() {
    if (network) network->DrawGui();
}

}  // namespace platform::services
