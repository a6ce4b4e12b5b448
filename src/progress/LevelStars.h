#pragma once
// Stars a level earns from its coins, and the best stars per player level,
// kept in a save record of their own (data/data.StarsData.json.json) so
// that the progress and wallet records stay as they are.

#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace data {

struct StarsData {
    static constexpr std::string_view kRecordTypeName = "data.Stars";

    // best[n - 1]: the most stars player level n earned, 0 when never won.
    std::vector<int> best;

    void Describe(platform::Fields& f) { f("best", best); }
};

}  // namespace data

namespace progress {

class LevelStars {
public:
    static constexpr int kMaxStars = 3;
    static constexpr const char* kKey = "Data.json";

    // Finishing earns one star, at least half of the level's coins a second,
    // all of them the third. A level without coins earns all three.
    static int ForCoins(int collected, int total);

    // The best stars of a player level (0 when never won or out of range).
    static int Best(int playerLevel);
    // Keeps `stars` when it beats the best so far and saves; returns the
    // best. Levels below 1 are refused (nothing changes).
    static int Record(int playerLevel, int stars);

    // Drops what was loaded, as a restart would (tests).
    static void Reset();

private:
    static data::StarsData& Loaded();
};

}  // namespace progress
