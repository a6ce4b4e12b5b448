#pragma once
// Reading JSON that comes from outside the program (saves, settings, replays,
// content): one parser entry that never throws, and one rule for numbers, so
// every loader refuses the same things the same way.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;
// A document that keeps its keys in the order the text has them: for the
// tools that write content back (the formatter, the editor), so that a saved
// file differs from the old one only where values changed.
using OrderedJson = nlohmann::ordered_json;

// Deeper documents are refused: the library writes them out recursively, so a
// file nested 100,000 deep would overflow the stack at the next save.
constexpr int kJsonMaxDepth = 256;

// The document in `text`, or none with `error` saying why: not JSON (invalid
// UTF-8 and NUL bytes included), a number beyond a double's range (1e400), or
// nesting deeper than `maxDepth`.
std::optional<Json> ParseJson(std::string_view text, std::string& error,
                              int maxDepth = kJsonMaxDepth);

// Why a text was refused, and where: `reason` without the library's prefix
// ("syntax error while parsing value - invalid literal; last read: 'x'"),
// `offset` the byte it points at, or npos when it points nowhere in
// particular (a number beyond a double's range).
struct JsonFailure {
    std::string reason;
    size_t offset = std::string_view::npos;
};

// ParseJson's refusals, keys kept in document order; on refusal `failure`
// says why and where.
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, JsonFailure& failure,
                                            int maxDepth = kJsonMaxDepth);

namespace detail {
std::string OutOfRange(const Json& j, const std::string& low, const std::string& high);
std::string OutOfRange(const Json& j, double magnitude);
}  // namespace detail

// A JSON number as a whole number of type T: an integer, or a float with no
// fraction, within T's range. Anything else is false with `error` set; `out`
// is then untouched (no wrap-around, no undefined conversion).
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool JsonToWhole(const Json& j, T& out,
                                                                             std::string& error) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(Limits::max())) return out = static_cast<T>(v), true;
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        const bool fits = std::is_signed_v<T> ? v >= static_cast<int64_t>(Limits::min()) &&
                                                    v <= static_cast<int64_t>(Limits::max())
                                              : v >= 0 && static_cast<uint64_t>(v) <=
                                                              static_cast<uint64_t>(Limits::max());
        if (fits) return out = static_cast<T>(v), true;
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d)
            return error = "expected a whole number", false;
        // max() + 1 is a power of two, so both bounds are exact doubles.
        const double high = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
        if (d >= static_cast<double>(Limits::min()) && d < high)
            return out = static_cast<T>(d), true;
    } else {
        return error = "expected a whole number", false;
    }
    error = detail::OutOfRange(j, std::to_string(Limits::min()), std::to_string(Limits::max()));
    return false;
}

// A JSON number as a finite float or double: a value beyond the type's range
// (3e38 for a float is fine, 1e39 is not) is refused rather than made infinite.
template <class T>
requires std::is_floating_point_v<T>
bool JsonToReal(const Json& j, T& out, std::string& error) {
    if (!j.is_number()) return error = "expected a number", false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        error = detail::OutOfRange(j, static_cast<double>(std::numeric_limits<T>::max()));
        return false;
    }
    out = static_cast<T>(d);
    return true;
}

}  // namespace platform
