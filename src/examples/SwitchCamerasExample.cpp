/*
 * Moves the camera between views on the game's start and loss delegates, while enabled. The start
 * view is found by its tag and must already be known to the manager; the lose view is carried by
 * this component and joins the manager's list when first needed.
 */
#include "examples/SwitchCamerasExample.h"

#include <algorithm>

#include "game/GameDelegate.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace examples {

GLOOP_REGISTER(SwitchCamerasExample, "examples.SwitchCamerasExample");

void SwitchCamerasExample::Describe(platform::Fields& f) {
    f("virtualCamerasManager", virtualCamerasManager)("_startViewTag", _startViewTag)("_loseView",
                                                                                      _loseView);
}

void SwitchCamerasExample::OnEnable() {
    GameDelegate::onStart.Add(this, &SwitchCamerasExample::SwitchToStart);
    GameDelegate::onLose.Add(this, &SwitchCamerasExample::SwitchToLose);
}

void SwitchCamerasExample::OnDisable() {
    GameDelegate::onStart.Remove(this, &SwitchCamerasExample::SwitchToStart);
    GameDelegate::onLose.Remove(this, &SwitchCamerasExample::SwitchToLose);
}

void SwitchCamerasExample::SwitchToStart() {
    if (virtualCamerasManager) virtualCamerasManager->SwitchTo(_startViewTag);
}

void SwitchCamerasExample::SwitchToLose() {
    if (!virtualCamerasManager) return;
    const auto& views = virtualCamerasManager->camerasViews();
    // Already listed (by us or by the scene's controller): switch only.
    if (!loseViewAdded_ && std::find(views.begin(), views.end(), _loseView) == views.end())
        virtualCamerasManager->AddCameraView(_loseView);
    // Set even when the view was already listed, so later losses skip the first search and never
    // add it again.
    loseViewAdded_ = true;
    // Searched again because adding may move the list's elements. SwitchTo gets the address of the
    // list's own entry, not of _loseView.
    const auto& now = virtualCamerasManager->camerasViews();
    auto it = std::find(now.begin(), now.end(), _loseView);
    if (it != now.end()) virtualCamerasManager->SwitchTo(&*it);
}

}  // namespace examples
