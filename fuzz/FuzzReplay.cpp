// Pointer timelines (--replay files): the bytes are the file, loaded, saved, loaded.

#include "FuzzTarget.h"
#include "InputChecks.h"
#include "JsonMutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchFolder scratch;
    fuzz::Fail(fuzz::CheckReplay(scratch.path(), fuzz::Bytes(data, size)));
    return 0;
}
