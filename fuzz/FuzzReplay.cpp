// Pointer timelines (--replay files): the bytes are the file, loaded, saved, loaded.

#include "FuzzTarget.h"
#include "InputChecks.h"
#include "JsonMutator.h"

GLOOP_FILE_FUZZER(fuzz::CheckReplay)
