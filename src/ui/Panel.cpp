/*
 * Switches a panel's own object on or off and then calls the matching hook, so OnShowed and
 * OnHided run after the active state was set.
 */
#include "ui/Panel.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "ui/MainCanvasManager.h"

namespace core::ui {

void Panel::Initialize(MainCanvasManager* mainCanvas) {
    _mainCanvasManager = mainCanvas;
}

void Panel::Show() {
    gameObject()->SetActive(true);
    OnShowed();
}

void Panel::Hide() {
    gameObject()->SetActive(false);
    OnHided();
}

void Panel::Describe(platform::Fields& f) {
    f("_mainCanvasManager", _mainCanvasManager);
}

}  // namespace core::ui
