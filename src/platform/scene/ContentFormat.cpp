/*
 * Writes JSON documents in the fixed content layout and reads them back with errors that name a
 * place. FormatContent hands an empty string to Writer, whose Value, Object and Array call each
 * other down the document and append as they go. Writer looks back at the text it has already
 * written to decide whether a list still fits on its line. On the reading side ReadContentFile
 * passes a file's text to ParseContent, which turns the parser's byte offset into a line and
 * column through Place.
 */
#include "platform/scene/ContentFormat.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr int kIndentSpaces = 2;

// Characters, not bytes: what a text editor's column shows. UTF-8
// continuation bytes (10xxxxxx) do not start a character.
size_t CharacterCount(std::string_view text) {
    // "é" is the bytes C3 A9: only C3 is counted, since A9 has the continuation pattern, and the
    // result is 1.
    size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsFlatList(const OrderedJson& array) {
    // A single string, object or nested list is enough to put every element on its own line.
    for (const OrderedJson& element : array)
        if (!element.is_number() && !element.is_boolean() && !element.is_null()) return false;
    return true;
}

// Appends to a string owned by the caller, which must outlive it. Each method leaves its last line
// open, and whoever called it adds the comma and the line break.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // `value` at nesting `depth`, its first line already begun (indent and
    // key written); `comma`: a comma follows it on its last line.
    void Value(const OrderedJson& value, int depth, bool comma) {
        if (value.is_object()) {
            // Needs no `comma`: an object's layout does not depend on width, whereas a flat list
            // must count the comma.
            Object(value, depth);
        } else if (value.is_array()) {
            Array(value, depth, comma);
        } else {
            out_ += value.dump();
        }
    }

private:
    void Object(const OrderedJson& object, int depth) {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += "{\n";
        size_t left = object.size();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Counts down to find the last member: with two members `left` goes 1, then 0, so only
            // the first gets a comma.
            const bool comma = --left > 0;
            Indent(depth + 1);
            // The key goes through dump for its quotes and escapes, like any string value.
            out_ += OrderedJson(it.key()).dump();
            out_ += ": ";
            Value(it.value(), depth + 1, comma);
            if (comma) out_ += ',';
            out_ += '\n';
        }
        Indent(depth);
        out_ += '}';
    }

    void Array(const OrderedJson& array, int depth, bool comma) {
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        if (IsFlatList(array)) {
            // Built apart from the output, so that a list that turns out too wide is dropped and
            // written one element a line instead.
            std::string line = "[";
            for (size_t i = 0; i < array.size(); ++i) {
                if (i > 0) line += ", ";
                line += array[i].dump();
            }
            line += ']';
            const size_t lineStart = out_.rfind('\n') + 1;  // npos + 1 == 0: the first line
            // For a list under "size" at depth 2, 4 spaces and 8 characters of key are already
            // written; `[1, 2, 3]` adds 9 and a comma 1, giving 22, well within the width.
            const size_t width = CharacterCount(std::string_view(out_).substr(lineStart)) +
                                 CharacterCount(line) + (comma ? 1 : 0);
            if (width <= kContentLineWidth) {
                out_ += line;
                return;
            }
        }
        out_ += "[\n";
        for (size_t i = 0; i < array.size(); ++i) {
            const bool more = i + 1 < array.size();
            Indent(depth + 1);
            Value(array[i], depth + 1, more);
            if (more) out_ += ',';
            out_ += '\n';
        }
        Indent(depth);
        out_ += ']';
    }

    void Indent(int depth) { out_.append(static_cast<size_t>(depth * kIndentSpaces), ' '); }

    std::string& out_;
};

// "line 3, column 7" of byte `offset` in `text`, both from 1.
std::string Place(std::string_view text, size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    size_t line = 1;
    for (const char c : before)
        line += c == '\n';
    const size_t lineStart = before.rfind('\n') + 1;  // npos + 1 == 0
    return fmt::format("line {}, column {}", line, CharacterCount(before.substr(lineStart)) + 1);
}

}  // namespace

std::string FormatContent(const OrderedJson& document) {
    std::string out;
    Writer(out).Value(document, 0, false);
    // The one line break Writer does not add itself, as it leaves the last line open.
    out += '\n';
    return out;
}

std::optional<OrderedJson> ParseContent(std::string_view text, const std::string& name,
                                        std::string& error) {
    JsonFailure failure;
    std::optional<OrderedJson> document = ParseOrderedJson(text, failure);
    if (!document) {
        // An offset of npos means that the failure has no place, so the line and column are left
        // out.
        error = failure.offset == std::string_view::npos
                    ? fmt::format("{}: {}", name, failure.reason)
                    : fmt::format("{}: {}: {}", name, Place(text, failure.offset), failure.reason);
    }
    return document;
}

std::optional<OrderedJson> ReadContentFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // Opened as binary so that the parser sees the file's bytes unchanged. errno is read at once,
    // before another call can overwrite it.
    if (!in) {
        error = fmt::format("{}: cannot be read: {}", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = fmt::format("{}: cannot be read", path.string());
        return std::nullopt;
    }
    return ParseContent(text, path.string(), error);
}

}  // namespace platform
