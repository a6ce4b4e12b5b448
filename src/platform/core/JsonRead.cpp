#include "platform/core/JsonRead.h"

#include <fmt/format.h>

namespace platform {

namespace {

// The deepest nesting of arrays and objects in `text`, stopping early once past
// `limit`. Brackets inside strings do not count. Text that is not JSON at all
// is left for the parser to refuse.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
    // The parser takes a NUL for the end of the text and would read past
    // whatever follows it; JSON never holds one unescaped.
    if (text.find('\0') != std::string_view::npos) {
        error = "not valid JSON: it holds a NUL byte";
        return std::nullopt;
    }
    if (NestingDepth(text, maxDepth) > maxDepth) {
        error = fmt::format("nested deeper than {} levels", maxDepth);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
    } catch (const Json::exception& e) {
        // out_of_range 406: a number too large for a double.
        error = std::string("holds a number that cannot be read: ") + e.what();
    }
    return std::nullopt;
}

namespace detail {

std::string OutOfRange(const Json& j, const std::string& low, const std::string& high) {
    return fmt::format("{} is out of range ({} to {})", j.dump(), low, high);
}

std::string OutOfRange(const Json& j, double magnitude) {
    return fmt::format("{} is out of range (-{:g} to {:g})", j.dump(), magnitude, magnitude);
}

}  // namespace detail

}  // namespace platform
