#pragma once
// The few lines every fuzz program shares.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The game's log lines (every damaged file is one) would drown libFuzzer's
// own report.
inline void QuietLog() {
    platform::Log::SetEcho(false);
}

// A broken promise counts as a crash, so that libFuzzer keeps the input.
inline void Fail(const std::string& fault) {
    if (fault.empty()) return;
    std::fprintf(stderr, "gloop fuzz: %s\n", fault.c_str());
    std::abort();
}

}  // namespace fuzz

// The entry points of a program whose input is one whole file the game reads
// (JSON-aware mutations, a private scratch folder): `check` is one of
// InputChecks.h's Check* functions, called with that folder and the bytes.
#define GLOOP_FILE_FUZZER(check)                                                              \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                      \
        fuzz::QuietLog();                                                                     \
        return 0;                                                                             \
    }                                                                                         \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,    \
                                              unsigned seed) {                                \
        return fuzz::MutateJson(data, size, maxSize, seed);                                   \
    }                                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                 \
        static const fuzz::ScratchFolder scratch;                                             \
        fuzz::Fail(check(scratch.path(), fuzz::Bytes(data, size)));                           \
        return 0;                                                                             \
    }
