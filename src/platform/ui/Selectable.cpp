/*
 * Turns a widget's interactable and pressed state into a tint on its target graphic, refreshed on
 * each LateUpdate and at once on disabling.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/StaticState.h"

namespace platform::ui {

static StaticReset s_reset{&Selectable::ResetStatics};

void Selectable::Describe(Fields& f) {
    f("interactable", interactable)("targetGraphic", targetGraphic)("normalColor", normalColor)(
        "pressedColor", pressedColor)("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic.wasSet()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Dropped so the widget does not come back looking pressed when enabled again.
    pressed_ = false;
    ApplyTint();
}

void Selectable::LateUpdate() {
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

Color Selectable::currentTint() const {
    // Tested first, so a widget made non-interactable while held shows the disabled colour.
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Selectable::ApplyTint() {
    if (Graphic* g = targetGraphic.get()) g->SetTint(currentTint());
}

}  // namespace platform::ui
