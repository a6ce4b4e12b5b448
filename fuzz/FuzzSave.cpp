// Progress save files: the bytes are the save, loaded and written back.

#include "FuzzTarget.h"
#include "InputChecks.h"
#include "JsonMutator.h"

GLOOP_FILE_FUZZER(fuzz::CheckSave)
