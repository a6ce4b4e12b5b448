#pragma once
// Small helpers the analytics tests share.

#include <string>

#include "platform/core/Log.h"

namespace analytics_test {

// Captured log lines holding `text` anywhere.
inline int LinesWith(const platform::Log::Capture& log, const std::string& text) {
    int n = 0;
    for (const platform::Log::Line& line : log.lines())
        n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace analytics_test
