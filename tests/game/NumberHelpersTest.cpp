/*
 * Checks two number helpers by table: the text of a score with its K, M, B or T suffix, and the
 * folding of an angle. Each test walks its rows in a loop under a trace that names the input, so a
 * failing row can be told from its neighbours. The fixtures share a base that resets the
 * platform's static state before the test body runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/Maths.h"
#include "game/Normalization.h"
#include "platform/core/StaticState.h"

namespace {

using engine::Maths;
using engine::Normalization;

class NumberHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::StaticState::ResetAll(); }
};

class NormalizationTest : public NumberHelpersTest {};
class MathsTest : public NumberHelpersTest {};

TEST_F(NormalizationTest, NormalizeScore) {
    struct Case {
        float score;
        const char* format;
        const char* expected;
    };
    // The suffix is picked from the value before rounding: 999999.9 is still below a million, so
    // it stays in thousands and rounds up to 1000.00K, not 1.00M. A float can't hold 1e12 exactly
    // and stores 999999995904, so those two rows feed the same number.
    const Case cases[] = {
        // Below 1000 the picture is ignored and the score is written whole.
        {0.0f, "0.00", "0"},
        {999.0f, "0.00", "999"},
        {999.4f, "0.00", "999"},
        {999.6f, "0.00", "1000"},
        {0.5f, "0.00", "1"},
        {2.5f, "0.00", "3"},  // half away from zero, not to even
        {0.4f, "0.00", "0"},
        // Negatives fail every threshold.
        {-5.0f, "0.00", "-5"},
        {-2.5f, "0.00", "-3"},
        {-999.6f, "0.00", "-1000"},
        {-1500.0f, "0.00", "-1500"},
        {-2000000000.0f, "0.00", "-2000000000"},
        {-0.4f, "0.00", "0"},
        // Only 7 significant digits of a float are written.
        {-1234567890.0f, "0.00", "-1234568000"},
        // Suffixes.
        {1000.0f, "0.00", "1.00K"},
        {1234.0f, "0.00", "1.23K"},
        {1005.0f, "0.00", "1.01K"},  // 1.005f is 1.00499999..., but 1.005000 in 7 digits
        {999999.9f, "0.00", "1000.00K"},
        {1000000.0f, "0.00", "1.00M"},
        {1500000.0f, "0.00", "1.50M"},
        {1000000000.0f, "0.00", "1.00B"},
        {2000000000.0f, "0.00", "2.00B"},
        {std::nextafter(1e12f, 0.0f), "0.00", "1000.00B"},
        {1e12f, "0.00", "1.00T"},
        {999999995904.0f, "0.00", "1.00T"},
        {3.5e12f, "0.00", "3.50T"},
        // Other pictures.
        {1550.0f, "0.0", "1.6K"},
        {1500.0f, "0", "2K"},
        {1500.0f, "00.000", "01.500K"},
        {1234567.0f, "0.0000", "1.2346M"},
        {1500.0f, "", "1.5K"},
        {std::numeric_limits<float>::quiet_NaN(), "0.00", "NaN"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.score << " with \"" << test.format << "\"");
        EXPECT_EQ(Normalization::NormalizeScore(test.score, test.format), test.expected);
    }
}

// Angles from 180 up lose one turn of 360: 350 becomes -10 and 540 becomes 180. Those below 180
// pass unchanged, so -200 is not brought into range.
TEST_F(MathsTest, ResetAngle) {
    struct Case {
        float angle;
        float expected;
    };
    const Case cases[] =
        {
            {0.0f, 0.0f},      {90.0f, 90.0f},     {179.5f, 179.5f},
            {180.0f, -180.0f}, {350.0f, -10.0f},   {359.5f, -0.5f},
            {-90.0f, -90.0f},  {-200.0f, -200.0f}, {540.0f, 180.0f},  // folded once only
        };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.angle);
        EXPECT_FLOAT_EQ(Maths::ResetAngle(test.angle), test.expected);
    }
}

}  // namespace
