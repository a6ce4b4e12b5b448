/*
 * Picks a replay level at random from the tail of the catalogue and checks the numbers that pick
 * depends on. The pick turns the settings into index ranges and leaves the draw to the shared
 * random helper. Validation repairs the catalogue size and the test index in place, while a bad
 * start is just reported, since the pick clamps it itself.
 */
#include "levels/GameSettings.h"

#include <algorithm>

#include "levels/IntelligentRandom.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

using engine::random::IntelligentRandom;
using engine::random::RandomFieldInfo;

int GameSettings::GetRandomLevelID(int lastIdLevel) const {
    const int T = totalLevels;
    // With fewer than two levels there is nothing to choose between, and T - 2 would be an invalid
    // upper bound for the clamp below.
    if (T < 2) return 0;
    // The content check reports a start outside [0, T - 2]; play goes on
    // inside the catalogue whatever it says.
    const int S = std::clamp(startRandomLevel, 0, T - 2);
    std::vector<RandomFieldInfo> ranges;
    if (S >= lastIdLevel) {
        ranges.emplace_back(S + 1, T);
    } else if (lastIdLevel < T - 1) {
        ranges.emplace_back(S, lastIdLevel - 1);
        ranges.emplace_back(lastIdLevel + 1, T);
    } else {
        // The last level played is the final index, so the exclusive end leaves it out: T = 10 and
        // S = 4 draw from 4 to 8.
        ranges.emplace_back(S, T - 1);
    }
    return IntelligentRandom::GetRandomWithField(ranges);
}

void GameSettings::Validate(platform::ValidationReport& report) {
    if (totalLevels < 0) {
        report.Problem("totalLevels", "must not be negative; set to 0");
        totalLevels = 0;
    }
    // Runs after the size is repaired; the inner max keeps the upper bound at 0 for an empty
    // catalogue.
    const int clamped = std::clamp(indexTestLevel, 0, std::max(0, totalLevels - 1));
    if (clamped != indexTestLevel) {
        report.Problem("indexTestLevel", "outside the catalogue; clamped to " + std::to_string(clamped));
        indexTestLevel = clamped;
    }
    // The single range [S + 1, T) must not be empty.
    if (totalLevels >= 2 && startRandomLevel > totalLevels - 2)
        report.Problem("startRandomLevel", "must be at most totalLevels - 2 (" +
                                               std::to_string(totalLevels - 2) + ")");
    if (startRandomLevel < 0) report.Problem("startRandomLevel", "must not be negative");
    if (timeAndShowWinLosePanel < 0) report.Problem("timeAndShowWinLosePanel", "must not be negative");
}

void GameSettings::Describe(platform::Fields& f) {
    f("_mainSceneName", _mainSceneName)("isTestingMode", isTestingMode)("indexTestLevel", indexTestLevel)(
        "totalLevels", totalLevels)("startRandomLevel", startRandomLevel)(
        "timeAndShowWinLosePanel", timeAndShowWinLosePanel);
}

GLOOP_REGISTER(GameSettings, "GameSettings");
