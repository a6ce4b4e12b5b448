// Outside JSON: what the one parser entry refuses, and the one rule for
// turning JSON numbers into the program's numbers.

#include "platform/core/JsonRead.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

using platform::Json;
using namespace std::string_literals;

// Runs tables of JSON texts through the parse and number-conversion functions and checks the
// verdict on each row. Parse rows go to both ParseJson and ParseOrderedJson, which have to agree
// on what they accept. Number rows are parsed with Json::parse directly, then offered to
// JsonToWhole or JsonToReal once per target type, because the same number may fit one type and not
// another. The row checks are EXPECTs under a SCOPED_TRACE, so a failing row is reported with its
// text and the later rows still run.
TEST(JsonReadTest, ParseRefusesWhatCannotBeReadOrWrittenBack) {
    struct Case {
        const char* what;
        // Held as a std::string because two rows contain a NUL byte: with the s suffix the literal
        // keeps its full length, while a const char* would end at the NUL and test a different
        // text.
        std::string text;
        std::string errorPart;  // empty: parses
    };
    // Nesting counts real containers, not characters: 1000 brackets inside a string value parse,
    // though 257 real ones are refused.
    const Case cases[] = {
        {"plain document", R"({"a": [1, 2.5, "x", true, null]})", ""},
        {"brackets inside a text do not nest", R"({"a": ")" + std::string(1000, '[') + R"("})", ""},
        {"escaped quote inside a text", R"({"a": "\"[[[[", "b": 1})", ""},
        {"underflow reads as zero", "[1e-400]", ""},
        {"not JSON", "{ nope", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"invalid UTF-8", "[\"\xc3\x28\"]", "not valid JSON"},
        {"NUL byte", "[1\0]"s, "not valid JSON"},
        {"NUL after the document", "{\"a\": 1}\0{\"a\": 2}"s, "NUL"},
        // The parser's range error (out_of_range 406), not only its syntax errors.
        {"beyond a double", "[1e400]", "number"},
        {"beyond a double, negative", "{\"a\": -1e400}", "number"},
        {"10,000 digits", "[" + std::string(10000, '7') + "]", "number"},
        // Documents are written back recursively: too deep is refused at once.
        {"256 deep", std::string(256, '[') + std::string(256, ']'), ""},
        {"257 deep", std::string(257, '[') + std::string(257, ']'), "nested deeper than 256"},
        {"100,000 deep, unclosed", std::string(100000, '{'), "nested deeper than 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::optional<Json> doc = platform::ParseJson(c.text, error);
        if (c.errorPart.empty()) {
            EXPECT_TRUE(doc.has_value()) << error;
        } else {
            EXPECT_FALSE(doc.has_value());
            // Matches a fragment only, so the wording around it may change without breaking the
            // row.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
        // The entry that keeps key order refuses the same texts.
        platform::JsonFailure failure;
        // Compares acceptance alone; the two entries may give different reasons, and the reason is
        // printed just to explain a mismatch.
        EXPECT_EQ(platform::ParseOrderedJson(c.text, failure).has_value(), doc.has_value())
            << failure.reason;
    }
}

TEST(JsonReadTest, WholeNumbersNeverWrapOrConvertOutOfRange) {
    struct Case {
        const char* json;
        bool asInt;  // fits an int
        // Read only when asInt is true; the 0 in refused rows is a filler.
        int64_t intValue;
        bool asUint8;
        bool asInt64;
    };
    // Near the int64 edges the double decides: 9223372036854775807.0 rounds up to one past the
    // maximum and is refused, while -9223372036854775808.0 is exactly the minimum and fits.
    const Case cases[] = {
        {"0", true, 0, true, true},
        {"255", true, 255, true, true},
        {"256", true, 256, false, true},
        {"-1", true, -1, false, true},
        {"2147483647", true, 2147483647, false, true},
        {"-2147483648", true, -2147483648LL, false, true},
        // Past the edges of int: refused, not wrapped to the other end.
        {"2147483648", false, 0, false, true},
        {"-2147483649", false, 0, false, true},
        {"18446744073709551615", false, 0, false, false},
        // Floats count when whole and in range, exactly at the edges too.
        {"3.0", true, 3, true, true},
        {"-2147483648.0", true, -2147483648LL, false, true},
        {"2147483648.0", false, 0, false, true},
        {"1e10", false, 0, false, true},
        {"9223372036854775807.0", false, 0, false, false},  // 2^63 as a double
        {"-9223372036854775808.0", false, 0, false, true},
        {"1e19", false, 0, false, false},
        {"2.5", false, 0, false, false},
        // Not numbers at all.
        {"true", false, 0, false, false},
        {"\"3\"", false, 0, false, false},
        {"null", false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json j = Json::parse(c.json);
        // No row uses 12345, so a conversion that refuses a number but still writes to the target,
        // even a 0, is caught.
        int asInt = 12345;
        std::string error;
        EXPECT_EQ(platform::JsonToWhole(j, asInt, error), c.asInt) << error;
        EXPECT_EQ(asInt, c.asInt ? c.intValue : 12345) << "a refused number leaves the value alone";
        if (!c.asInt) {
            EXPECT_FALSE(error.empty());
        }
        // The narrow and wide targets check the verdict only. For 256 that means int accepts,
        // uint8_t refuses (its top is 255) and int64_t accepts.
        uint8_t small = 0;
        EXPECT_EQ(platform::JsonToWhole(j, small, error), c.asUint8);
        int64_t wide = 0;
        EXPECT_EQ(platform::JsonToWhole(j, wide, error), c.asInt64);
    }
    std::string error;
    int v = 0;
    EXPECT_FALSE(platform::JsonToWhole(Json::parse("2147483648"), v, error));
    EXPECT_EQ(error, "2147483648 is out of range (-2147483648 to 2147483647)");
}

TEST(JsonReadTest, RealNumbersStayFiniteInTheirType) {
    struct Case {
        const char* json;
        bool asFloat;
        bool asDouble;
    };
    // Range matters here, not exactness: 18446744073709551615 has more digits than a float or
    // double can hold, yet both accept it rounded. 3e38 lies just under the largest float, about
    // 3.4e38, and 1e39 lies above it.
    const Case cases[] = {
        {"1.5", true, true},     {"-3", true, true},     {"3e38", true, true},
        {"1e39", false, true},  // would be an infinite float
        {"-1e39", false, true},  {"1e308", false, true}, {"18446744073709551615", true, true},
        {"\"1\"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json j = Json::parse(c.json);
        float f = 0;
        double d = 0;
        std::string error;
        EXPECT_EQ(platform::JsonToReal(j, f, error), c.asFloat) << error;
        EXPECT_EQ(platform::JsonToReal(j, d, error), c.asDouble) << error;
        // Checked for refused rows too: after 1e39 is refused, f must not have been left infinite.
        EXPECT_TRUE(std::isfinite(f));
    }
}

}  // namespace
