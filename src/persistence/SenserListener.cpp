/*
 * Follows a switch while enabled and forwards its value to the authored calls.
 */
#include "persistence/SenserListener.h"

#include "persistence/SenserInfo.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace engine::senser {

void SenserListener::OnEnable() {
    SenserInfo* s = _senser.get();
    if (!s) return;
    s->onSwitch.Add(this, &SenserListener::Switched);
    // Adding a listener does not announce anything by itself, since onSwitch is invoked only on a
    // change, so the current value is passed on by hand.
    Switched(s->isEnable());
}

void SenserListener::OnDisable() {
    if (SenserInfo* s = _senser.get()) s->onSwitch.Remove(this, &SenserListener::Switched);
}

void SenserListener::Validate(platform::ValidationReport& report) {
    // OnEnable and OnDisable do nothing without a switch.
    if (!_senser) report.Problem("_senser", "the listener needs its switch");
    onSwitch.Validate(report, "onSwitch");
}

void SenserListener::Describe(platform::Fields& f) {
    f("_senser", _senser)("onSwitch", onSwitch);
}

GLOOP_REGISTER(SenserListener, "engine.senser.SenserListener");

}  // namespace engine::senser
