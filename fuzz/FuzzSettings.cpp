// The stored settings file: the bytes are settings.json, read and written back.

#include "FuzzTarget.h"
#include "InputChecks.h"
#include "JsonMutator.h"

GLOOP_FILE_FUZZER(fuzz::CheckSettings)
