// Content files: the first line of the bytes names a shipped content file,
// the rest replaces it, and it is checked as `gloop validate` checks it.

#include <cstring>

#include "FuzzTarget.h"
#include "InputChecks.h"
#include "JsonMutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

// The first line, the file's name, stays; the document after it is mutated.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    const auto* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    return fuzz::MutateJson(data, size, maxSize, seed, newline ? newline - data + 1 : 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ContentCheck check(GLOOP_FUZZ_CONTENT_DIR);
    const auto input = fuzz::ContentCheck::Split(fuzz::Bytes(data, size));
    // Not worth keeping: it names no file to replace.
    if (!input || !check.Knows(input->path)) return -1;
    check.Validate(*input);
    return 0;
}
