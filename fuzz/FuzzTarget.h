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
