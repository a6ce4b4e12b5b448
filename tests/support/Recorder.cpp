/*
 * Registers the recorder by name and has its shared journal emptied whenever the statics are
 * reset, so entries do not carry over between tests.
 */
#include "support/Recorder.h"

#include "platform/core/StaticState.h"
#include "platform/scene/Registry.h"

namespace testing_support {
namespace {
void ClearJournal() { Recorder::journal.clear(); }
platform::StaticReset s_reset{&ClearJournal};
}  // namespace
GLOOP_REGISTER(Recorder, "test.Recorder");
}  // namespace testing_support
