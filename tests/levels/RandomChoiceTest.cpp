// The random choice of later levels, the weighted and not-repeated helpers,
// and the ordering of catalogue entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "levels/GameSettings.h"
#include "platform/scene/Validation.h"
#include "levels/IntelligentRandom.h"
#include "levels/LevelInfoSO.h"
#include "platform/core/Random.h"
#include "support/TestSupport.h"

namespace {

using engine::random::DataRandom;
using engine::random::IntelligentRandom;
using platform::Random;

class RandomChoiceTest : public testing_support::EngineTest {};

// An inclusive run of catalogue indexes.
struct Span {
    int first;
    int last;
    bool Contains(int v) const { return first <= v && v <= last; }
    // Both ends count, hence the one added: {5, 18} holds 14 values and {5, 5} holds one.
    int size() const { return last - first + 1; }
};

// The level just played and the indexes that may follow it, worked out for the 20 levels and the
// tail start of 5 that the test sets.
struct ChoiceCase {
    int lastIdLevel;
    // One span, or two that each get one half of the draws.
    std::vector<Span> spans;
};

// Checks three things for each last level: no draw falls outside the spans, each value in a span
// comes up about equally often, and two spans share the draws by halves whatever their sizes. For
// last level 6, index 5 alone takes about 10000 of the 20000 draws, while 7 to 19 share the other
// 10000.
TEST_F(RandomChoiceTest, LaterLevelsComeFromTheTailAndNeverRepeatTheLastOne) {
    GameSettings settings;
    settings.totalLevels = 20;
    settings.startRandomLevel = 5;
    const ChoiceCase cases[] = {
        {19, {{5, 18}}},  // after the last entry
        {5, {{6, 19}}},   // at the start of the tail
        {0, {{6, 19}}},   // before it
        {3, {{6, 19}}},
        {10, {{5, 8}, {11, 19}}},  // 9 is left out with 10
        {6, {{5, 5}, {7, 19}}},    // the empty range [5, 5) still gives 5
        {18, {{5, 16}, {19, 19}}},
    };
    constexpr int kDraws = 20000;
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE("lastIdLevel " + std::to_string(c.lastIdLevel));
        // Seeding again for each case makes its counts repeatable and independent of the cases
        // before it, so the tolerances below cannot fail by chance from run to run.
        Random::InitState(42);
        std::map<int, int> counts;
        for (int i = 0; i < kDraws; ++i)
            ++counts[settings.GetRandomLevelID(c.lastIdLevel)];

        for (const auto& [value, n] : counts) {
            // The copy v = value is needed because a structured binding cannot be captured by name
            // before C++20.
            EXPECT_TRUE(std::any_of(c.spans.begin(), c.spans.end(),
                                    [v = value](const Span& s) { return s.Contains(v); }))
                << value << " drawn " << n << " times";
        }
        // Each span gets its share, spread evenly over its values.
        const double share = 1.0 / c.spans.size();
        for (const Span& s : c.spans) {
            int inSpan = 0;
            for (int v = s.first; v <= s.last; ++v) {
                // With last level 10 the share is 0.5, so each of 5 to 8 is expected 20000 * 0.5 /
                // 4 = 2500 times and each of 11 to 19 about 1111 times.
                const double expected = kDraws * share / s.size();
                // A value that was never drawn is inserted here by operator[] with a count of 0,
                // so it fails the lower bound. This must come after the loop over the drawn
                // values, which should see real draws only.
                EXPECT_GT(counts[v], expected * 0.8) << "value " << v;
                EXPECT_LT(counts[v], expected * 1.2) << "value " << v;
                inSpan += counts[v];
            }
            const double fraction = static_cast<double>(inSpan) / kDraws;
            EXPECT_GT(fraction, share - 0.05) << s.first << ".." << s.last;
            EXPECT_LT(fraction, share + 0.05) << s.first << ".." << s.last;
        }
    }
}

// A start the content check reports still draws inside the catalogue, with
// no arithmetic past an int's edge.
TEST_F(RandomChoiceTest, AStartOutsideTheCatalogueStillDrawsInsideIt) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. 19 is the
    // last index of the 20 levels, so with last level 19 the tail holds nothing but the level just
    // played.
    for (int start : {-2147483647 - 1, -3, 19, 2147483647}) {
        for (int last : {0, 10, 19}) {
            SCOPED_TRACE("startRandomLevel " + std::to_string(start) + ", last " + std::to_string(last));
            GameSettings settings;
            settings.totalLevels = 20;
            settings.startRandomLevel = start;
            Random::InitState(7);
            for (int i = 0; i < 200; ++i) {
                // Only the range is checked here, so a repeat of the last level would pass.
                const int id = settings.GetRandomLevelID(last);
                EXPECT_GE(id, 0);
                EXPECT_LT(id, 20);
            }
        }
    }
}

// Validate both reports and repairs: the count becomes 0, and the test level index of 3, which no
// longer has a level to point at, becomes 0 too. The count's problem must be the first one
// reported.
TEST_F(RandomChoiceTest, ANegativeLevelCountIsReportedAndTakenAsNone) {
    GameSettings settings;
    settings.totalLevels = -2147483647 - 1;
    settings.indexTestLevel = 3;
    platform::ValidationReport report;
    settings.Validate(report);
    EXPECT_EQ(settings.totalLevels, 0);
    EXPECT_EQ(settings.indexTestLevel, 0);
    ASSERT_FALSE(report.problems().empty());
    EXPECT_EQ(report.problems().front().field, "totalLevels");
}

// Draws 0 .. 99 mapped to the value each band of percents gives (-1: none).
struct Band {
    int firstDraw;
    int lastDraw;
    int value;
};

struct WeightedCase {
    const char* name;
    // Each entry is a value followed by its percent, so {3, 12.5f} gives 3 for 12.5 percent of the
    // draws.
    std::vector<DataRandom> weights;
    std::vector<Band> bands;
};

// The percents add up in list order and the first sum above the draw wins. For 20/30/50 the sums
// are 20, 50 and 100, so draw 19 gives 7, draw 20 gives 8 and draw 50 gives 9. With 12.5 percent,
// draw 12 still gives 3 and 13 gives 4. For 30/30, draws from 60 up reach no entry and must throw.
TEST_F(RandomChoiceTest, CustomRandomFollowsThePercentsToTheDraw) {
    const WeightedCase cases[] = {
        {"50/50", {{10, 50}, {20, 50}}, {{0, 49, 10}, {50, 99, 20}}},
        {"30/30", {{1, 30}, {2, 30}}, {{0, 29, 1}, {30, 59, 2}, {60, 99, -1}}},
        {"20/30/50", {{7, 20}, {8, 30}, {9, 50}}, {{0, 19, 7}, {20, 49, 8}, {50, 99, 9}}},
        {"fractions", {{3, 12.5f}, {4, 87.5f}}, {{0, 12, 3}, {13, 99, 4}}},
    };
    for (const WeightedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replay the generator: the draw CustomRandom is about to make, then the call.
        std::vector<bool> seen(100, false);
        for (uint64_t seed = 1; seed < 20000; ++seed) {
            Random::InitState(seed);
            const int draw = Random::Range(0, 100);
            seen[draw] = true;
            const auto band = std::find_if(c.bands.begin(), c.bands.end(), [&](const Band& b) {
                return b.firstDraw <= draw && draw <= b.lastDraw;
            });
            // The bands of a case must cover 0 to 99 without a gap, and the check has to stop the
            // test before band is dereferenced.
            ASSERT_NE(band, c.bands.end()) << draw;
            // Rewinds the generator so that the call meets the same draw. This pairing holds only
            // while CustomRandom takes its number first and from the same range of 0 to 100.
            Random::InitState(seed);
            if (band->value < 0) {
                // The message is compared as well as the type, which EXPECT_THROW alone would not
                // do.
                try {
                    IntelligentRandom::CustomRandom(c.weights);
                    ADD_FAILURE() << "no failure for draw " << draw;
                } catch (const std::invalid_argument& e) {
                    EXPECT_STREQ(
                        e.what(),
                        "The data random is not right, please give total 100 right percents");
                }
            } else {
                EXPECT_EQ(IntelligentRandom::CustomRandom(c.weights), band->value)
                    << "draw " << draw;
            }
        }
        // Every boundary was replayed.
        for (const Band& b : c.bands) {
            // If the seeds never produced 49 or 50, a limit off by one in the 50/50 case would
            // pass unnoticed.
            EXPECT_TRUE(seen[b.firstDraw]) << b.firstDraw;
            EXPECT_TRUE(seen[b.lastDraw]) << b.lastDraw;
        }
    }
}

// With no entries there is no percent for a draw to fall under, so the call throws the same type
// as a total that is too low.
TEST_F(RandomChoiceTest, CustomRandomWithoutEntriesFails) {
    EXPECT_THROW(IntelligentRandom::CustomRandom({}), std::invalid_argument);
}

TEST_F(RandomChoiceTest, NotRepeatedPicksTakeEachPositionOnce) {
    struct Case {
        std::vector<int> values;
        int needed;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
        {{4, 9}, 1},
        {{7, 7, 3}, 3},  // a repeated value may come as often as it is listed
        {{5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " take " + std::to_string(c.needed));
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            Random::InitState(seed);
            std::vector<int> picks = IntelligentRandom::GetRandomsNotRepeated(c.values, c.needed);
            ASSERT_EQ(picks.size(), static_cast<size_t>(c.needed));
            // The picks are a sub-multiset of the values.
            std::vector<int> pool = c.values;
            for (int p : picks) {
                // Erasing one occurrence per pick lets {7, 7, 3} give 7 twice, while a third 7
                // would find nothing left. Taking 0 picks must return an empty list, not throw.
                const auto it = std::find(pool.begin(), pool.end(), p);
                ASSERT_NE(it, pool.end()) << p << " picked too often";
                pool.erase(it);
            }
        }
    }
    // Every order of a full draw is possible: the first pick is not fixed.
    std::set<int> firsts;
    // An implementation that kept the list order would leave only 1 in the set.
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        firsts.insert(IntelligentRandom::GetRandomsNotRepeated({1, 2, 3, 4}, 4).front());
    }
    EXPECT_EQ(firsts, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(RandomChoiceTest, NotRepeatedPicksRefuseMoreThanThereAre) {
    EXPECT_THROW(IntelligentRandom::GetRandomsNotRepeated({1, 2}, 3), std::invalid_argument);
}

TEST_F(RandomChoiceTest, RandomParabolaSpansBothSides) {
    Random::InitState(7);
    // Starting both at 0 means that draws on one side only would leave the other bound at 0 and
    // fail the checks after the loop.
    float lowest = 0, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = IntelligentRandom::RandomParabola(3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -2.9f);
    EXPECT_GT(highest, 2.9f);
}

// Catalogue entries order by their identity number.
class LevelInfoCompareTest : public testing_support::RuntimeTest {
  protected:
    // The files are written before StartRuntime so that they are in place when the runtime starts
    // on this content.
    LevelInfoCompareTest() {
        for (int id : {3, 7}) {
            content.Write("assets/levels/L" + std::to_string(id) + ".json",
                          R"({"type": "LevelInfoSO", "_idLevel": )" + std::to_string(id) + "}");
        }
        content.Write("assets/GameSettings.json", R"({"type": "GameSettings"})");
        StartRuntime();
    }
    LevelInfoSO* Entry(int id) {
        return runtime().content().LoadAsset<LevelInfoSO>("assets/levels/L" + std::to_string(id) +
                                                          ".json");
    }
};

TEST_F(LevelInfoCompareTest, ComparesIdentityNumbers) {
    LevelInfoSO* three = Entry(3);
    LevelInfoSO* seven = Entry(7);
    ASSERT_TRUE(three && seven);
    // The result is the difference of the numbers, 3 - 7 = -4, and not just a sign.
    EXPECT_EQ(three->CompareTo(seven), -4);
    EXPECT_EQ(seven->CompareTo(three), 4);
    EXPECT_EQ(three->CompareTo(three), 0);
    // A null entry sorts before a real one.
    EXPECT_EQ(three->CompareTo(nullptr), 1);

    auto* settings = runtime().content().LoadAsset<GameSettings>("assets/GameSettings.json");
    ASSERT_NE(settings, nullptr);
    // An asset of another type has no identity number to compare, so the call throws instead of
    // returning an order.
    EXPECT_THROW(three->CompareTo(settings), std::bad_cast);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
