#pragma once
// The providers log that they started with a key, but never the key itself.

#include <string>

namespace apps {

// One '*' per character of the key.
inline std::string MaskKey(const std::string& key) {
    return std::string(key.size(), '*');
}

}  // namespace apps
