#include "input/ControllerInputs.h"

#include "platform/core/Fields.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Registry.h"

namespace input {

void ControllerInputs::Initialize() {
    enableInputs = _initEnableInputs;
    s_isInited = true;
}

void ControllerInputs::Describe(platform::Fields& f) { f("_initEnableInputs", _initEnableInputs); }

void ControllerInputs::Reset() {
    enableInputs = false;
    s_isInited = false;
}

static platform::StaticReset s_reset{&ControllerInputs::Reset};
GLOOP_REGISTER(ControllerInputs, "input.ControllerInputs");

}  // namespace input
