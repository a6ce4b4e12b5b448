#include "platform/core/JsonRead.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace {

// The deepest nesting of arrays and objects in `text`, stopping early once past
// `limit`; `past` gets the offset of the bracket that went past it. Brackets
// inside strings do not count. Text that is not JSON at all is left for the
// parser to refuse.
int NestingDepth(std::string_view text, int limit, size_t& past) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
            if (++depth > deepest && (deepest = depth) > limit) {
                past = i;
                break;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax
// error ..." -> "syntax error ...": the position is the caller's to say.
std::string BareReason(const char* what) {
    std::string_view text = what;
    if (text.starts_with("[json.exception.")) {
        const size_t close = text.find("] ");
        if (close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    if (text.starts_with("parse error")) {
        const size_t colon = text.find(": ");
        if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

// Both entries' checks: `error` in ParseJson's words, `failure` in bare ones.
template <class Document>
std::optional<Document> ParseChecked(std::string_view text, int maxDepth, std::string& error,
                                     JsonFailure& failure) {
    // The parser takes a NUL for the end of the text and would read past
    // whatever follows it; JSON never holds one unescaped.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "not valid JSON: it holds a NUL byte";
        failure = {"unexpected NUL byte", nul};
        return std::nullopt;
    }
    size_t past = std::string_view::npos;
    if (NestingDepth(text, maxDepth, past) > maxDepth) {
        error = fmt::format("nested deeper than {} levels", maxDepth);
        failure = {error, past};
        return std::nullopt;
    }
    try {
        return Document::parse(text);
    } catch (const typename Document::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
        // e.byte counts the characters read, the faulty one included.
        failure = {BareReason(e.what()),
                   e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : std::string_view::npos};
    } catch (const typename Document::exception& e) {
        // out_of_range 406: a number too large for a double.
        error = std::string("holds a number that cannot be read: ") + e.what();
        failure = {BareReason(e.what()), std::string_view::npos};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
    JsonFailure unused;
    return ParseChecked<Json>(text, maxDepth, error, unused);
}

std::optional<OrderedJson> ParseOrderedJson(std::string_view text, JsonFailure& failure,
                                            int maxDepth) {
    std::string unused;
    return ParseChecked<OrderedJson>(text, maxDepth, unused, failure);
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
