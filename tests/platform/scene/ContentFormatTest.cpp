// The content layout: what each kind of value looks like, where a number list
// stops fitting on its line, that formatting its own output changes nothing,
// and how a damaged file is reported.

#include "platform/scene/ContentFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using platform::FormatContent;
using platform::OrderedJson;
using namespace std::string_literals;

// `{"<key>": [1, 1, ...n...]<, "z": 0>}` and its layout, for the line width.
std::string OnesDocument(const std::string& key, int n, bool more) {
    std::string ones;
    for (int i = 0; i < n; ++i)
        ones += i == 0 ? "1" : ", 1";
    return "{\"" + key + "\": [" + ones + "]" + (more ? ", \"z\": 0" : "") + "}";
}
std::string OnesInline(const std::string& key, int n, bool more) {
    std::string ones;
    for (int i = 0; i < n; ++i)
        ones += i == 0 ? "1" : ", 1";
    return "{\n  \"" + key + "\": [" + ones + "]" + (more ? ",\n  \"z\": 0" : "") + "\n}\n";
}
std::string OnesExpanded(const std::string& key, int n, bool more) {
    std::string ones;
    for (int i = 0; i < n; ++i)
        ones += i + 1 < n ? "    1,\n" : "    1\n";
    return "{\n  \"" + key + "\": [\n" + ones + "  ]" + (more ? ",\n  \"z\": 0" : "") + "\n}\n";
}

TEST(ContentFormatTest, EachKindOfValueHasOneLayout) {
    struct Case {
        const char* what;
        std::string json;      // the document, in any layout
        std::string expected;  // its content layout
    };
    const Case cases[] = {
        // Scalars and empty containers, alone.
        {"a number alone", "5", "5\n"},
        {"a string alone", R"("x")", "\"x\"\n"},
        {"empty object", "{ }", "{}\n"},
        {"empty array", "[ ]", "[]\n"},
        // Objects: one member a line, two spaces a level, keys as written.
        {"nesting", R"({"a":{"b":{"c":1}},"e":{},"f":[]})",
         "{\n  \"a\": {\n    \"b\": {\n      \"c\": 1\n    }\n  },\n  \"e\": {},\n  \"f\": "
         "[]\n}\n"},
        {"key order kept", R"({"z":1,"a":2,"m":3})",
         "{\n  \"z\": 1,\n  \"a\": 2,\n  \"m\": 3\n}\n"},
        // Lists of numbers, booleans and nulls on one line; anything else expanded.
        {"numbers inline", R"({"position":[1,2.5,-3]})", "{\n  \"position\": [1, 2.5, -3]\n}\n"},
        {"booleans and null inline", "[true,false,null,0]", "[true, false, null, 0]\n"},
        {"a string among numbers", R"([1,"a"])", "[\n  1,\n  \"a\"\n]\n"},
        {"arrays of objects", R"({"o":[{"a":1},{}]})",
         "{\n  \"o\": [\n    {\n      \"a\": 1\n    },\n    {}\n  ]\n}\n"},
        {"number lists inside a list", "[[1,2],[3],[]]", "[\n  [1, 2],\n  [3],\n  []\n]\n"},
        // Numbers as the library writes them: whole ones stay whole, 1.0 stays a float.
        {"numbers", R"({"i":42,"n":-7,"f":0.1,"s":1e-07,"one":1.0,"z":-0.0,"big":1E20})",
         "{\n  \"i\": 42,\n  \"n\": -7,\n  \"f\": 0.1,\n  \"s\": 1e-07,\n  \"one\": 1.0,\n"
         "  \"z\": -0.0,\n  \"big\": 1e+20\n}\n"},
        {"integers beyond 32 bits", "[18446744073709551615,-9223372036854775808]",
         "[18446744073709551615, -9223372036854775808]\n"},
        // Strings: quotes, backslashes and control characters escaped, UTF-8 kept.
        {"strings", R"({"q":"say \"hi\"","b":"a\\b","n":"a\nb","c":"\u0001","u":"Grüße ✓ \u00e9"})",
         "{\n  \"q\": \"say \\\"hi\\\"\",\n  \"b\": \"a\\\\b\",\n  \"n\": \"a\\nb\",\n"
         "  \"c\": \"\\u0001\",\n  \"u\": \"Grüße ✓ é\"\n}\n"},
        {"keys escaped like strings", R"({"a\"b":1})", "{\n  \"a\\\"b\": 1\n}\n"},
        // The line width: indent, key, list and a following comma count; 31
        // ones make a 100-character line, 32 do not fit.
        {"31 ones fit", OnesDocument("k", 31, false), OnesInline("k", 31, false)},
        {"32 ones wrap", OnesDocument("k", 32, false), OnesExpanded("k", 32, false)},
        {"the comma after them counts", OnesDocument("k", 31, true), OnesExpanded("k", 31, true)},
        {"columns count characters, not bytes", OnesDocument("ü", 31, false),
         OnesInline("ü", 31, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = FormatContent(OrderedJson::parse(c.json));
        EXPECT_EQ(text, c.expected);
        // Formatted text read back formats to itself, and holds the same values.
        const OrderedJson again = OrderedJson::parse(text);
        EXPECT_EQ(FormatContent(again), text);
        EXPECT_EQ(again, OrderedJson::parse(c.json));
    }
}

TEST(ContentFormatTest, NumberListsInsideExpandedOnesFitTheirOwnLine) {
    // The inner lists stand on lines of their own, indented three levels.
    const OrderedJson doc =
        OrderedJson::parse(R"({"a": {"b": [[1.5, -2.25, 3], {"c": [0.125, 0.25]}]}})");
    EXPECT_EQ(FormatContent(doc),
              "{\n  \"a\": {\n    \"b\": [\n      [1.5, -2.25, 3],\n      {\n        \"c\": "
              "[0.125, 0.25]\n      }\n    ]\n  }\n}\n");
}

TEST(ContentFormatTest, TextThatIsNotUtf8IsRefusedNotWritten) {
    const OrderedJson doc = {{"name", "\xc3\x28"}};
    EXPECT_THROW(FormatContent(doc), OrderedJson::type_error);
}

TEST(ContentFormatTest, ADamagedFileIsReportedWithItsLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // after "a.json: "
    };
    const std::string value = "syntax error while parsing value - ";
    const Case cases[] = {
        {"a missing colon", "{\n  \"a\": 1,\n  \"b\" 2\n}",
         "line 3, column 7: syntax error while parsing object separator - unexpected number "
         "literal; expected ':'"},
        {"a trailing comma in a list", "{\"a\": [1, 2,]}",
         "line 1, column 13: " + value + "unexpected ']'; expected '[', '{', or a literal"},
        {"a trailing comma in an object", "{\n\"a\": 1,\n}",
         "line 3, column 1: syntax error while parsing object key - unexpected '}'; expected "
         "string literal"},
        {"cut short", "{\"a\": [1, 2",
         "line 1, column 12: syntax error while parsing array - unexpected end of input; "
         "expected ']'"},
        {"empty", "",
         "line 1, column 1: " + value + "unexpected end of input; expected '[', '{', or a literal"},
        {"something after the document", "[1, 2] 3",
         "line 1, column 8: " + value + "unexpected number literal; expected end of input"},
        // Columns count characters: the ü before the fault is one.
        {"after UTF-8", "{\"ü\": x}",
         "line 1, column 7: " + value + "invalid literal; last read: '\"ü\": x'"},
        // What ParseJson refuses besides syntax, placed where there is a place.
        {"a NUL byte", "[1,\n\0]"s, "line 2, column 1: unexpected NUL byte"},
        {"too deep", "[\n" + std::string(300, '['),
         "line 2, column 256: nested deeper than 256 levels"},
        {"beyond a double", "[1e400]", "number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(platform::ParseContent(c.text, "a.json", error).has_value());
        EXPECT_EQ(error, "a.json: " + c.error);
    }
}

TEST(ContentFormatTest, AFileIsReadInItsOwnKeyOrder) {
    testing_support::TempDir dir;
    dir.Write("level.json", R"({"z": 1, "a": [2, 3]})");
    std::string error;
    const std::optional<OrderedJson> doc =
        platform::ReadContentFile(dir.path() / "level.json", error);
    ASSERT_TRUE(doc.has_value()) << error;
    EXPECT_EQ(FormatContent(*doc), "{\n  \"z\": 1,\n  \"a\": [2, 3]\n}\n");

    const std::filesystem::path missing = dir.path() / "missing.json";
    EXPECT_FALSE(platform::ReadContentFile(missing, error).has_value());
    EXPECT_EQ(error, missing.string() + ": cannot be read: No such file or directory");

    dir.Write("bad.json", "{\n  \"a\": }");
    EXPECT_FALSE(platform::ReadContentFile(dir.path() / "bad.json", error).has_value());
    EXPECT_EQ(error.rfind((dir.path() / "bad.json").string() + ": line 2, column 8: ", 0), 0u)
        << error;
}

}  // namespace

namespace {

// What the editor's save and `gloop fmt` write is what ships: loading any
// shipped file and saving it again leaves its bytes as they are.
TEST(ContentFormatTest, EveryShippedFileIsInTheContentLayout) {
    namespace fs = std::filesystem;
    const fs::path root = GLOOP_TEST_CONTENT_DIR;
    std::vector<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json" || !entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_relative(root).generic_string();
        SCOPED_TRACE(name);
        seen.push_back(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        const std::optional<OrderedJson> doc = platform::ParseContent(bytes, name, error);
        ASSERT_TRUE(doc.has_value()) << error;
        EXPECT_EQ(FormatContent(*doc), bytes) << "run `gloop fmt`";
    }
    // The walk found the content, not an empty folder.
    for (const char* shipped : {"project.json", "templates/levels/Level01.json",
                                "assets/LoaderManager.json", "solutions/Level01.json"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), shipped), seen.end()) << shipped;
}

}  // namespace
