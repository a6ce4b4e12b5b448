#pragma once
// The one layout content files are written in, by `gloop fmt` and by the
// editor's save alike, so that a changed file differs from the old one only
// where values changed: keys in document order, two spaces a level, short
// number lists on one line. And the reading side, which says where a damaged
// file went wrong.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/JsonRead.h"

namespace platform {

// Lists of numbers, booleans and nulls stay on one line while the whole line
// (indent, key and a trailing comma included) fits in this many characters.
constexpr size_t kContentLineWidth = 100;

// `document` in the content layout, ending in a newline: objects one member a
// line (`{}` when empty); arrays one element a line (`[]` when empty), except
// a list of only numbers, booleans and nulls that fits on its line,
// `[1, 2.5, -3]`; strings and numbers as the JSON library writes them, UTF-8
// as it is. The same document always gives the same bytes, and formatting
// the text read back gives it again. Throws the library's type_error for a
// string that is not UTF-8 (a parsed document never holds one). Recursive:
// meant for documents no deeper than kJsonMaxDepth, as parsed ones are.
std::string FormatContent(const OrderedJson& document);

// `text` as a document in its own key order, or none with `error` saying
// "<name>: line L, column C: what is wrong" (columns count characters, from
// 1), or "<name>: what is wrong" for a fault with no place (a number beyond a
// double's range). Refuses what ParseJson refuses.
std::optional<OrderedJson> ParseContent(std::string_view text, const std::string& name,
                                        std::string& error);

// The file at `path` read and parsed as ParseContent does, named by its path;
// a file that cannot be read is refused the same way ("<path>: cannot be
// read: ...").
std::optional<OrderedJson> ReadContentFile(const std::filesystem::path& path, std::string& error);

}  // namespace platform
