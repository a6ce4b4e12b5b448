#include "progress/LevelStars.h"

#include <algorithm>
#include <optional>

#include "persistence/ObjectSaver.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace progress {

namespace {
std::optional<data::StarsData> s_loaded;
platform::StaticReset s_reset{&LevelStars::Reset};

// Levels far past the catalogue are still numbered; the record only grows
// to the levels actually won, and refuses numbers that would make it huge.
constexpr int kMaxRecordedLevel = 100000;
}  // namespace

int LevelStars::ForCoins(int collected, int total) {
    if (total <= 0) return kMaxStars;
    collected = std::clamp(collected, 0, total);
    // Whole numbers: 2 * collected cannot overflow after the clamp for any
    // realistic level, but long long keeps it exact anyway.
    const long long c = collected;
    return 1 + (2 * c >= total ? 1 : 0) + (c >= total ? 1 : 0);
}

data::StarsData& LevelStars::Loaded() {
    if (!s_loaded) {
        s_loaded = data::ObjectSaver::Load(kKey, data::StarsData{});
        // A hand-edited or damaged count reads as what it can mean.
        for (int& stars : s_loaded->best)
            stars = std::clamp(stars, 0, kMaxStars);
        if (static_cast<int>(s_loaded->best.size()) > kMaxRecordedLevel)
            s_loaded->best.resize(kMaxRecordedLevel);
    }
    return *s_loaded;
}

int LevelStars::Best(int playerLevel) {
    const std::vector<int>& best = Loaded().best;
    if (playerLevel < 1 || playerLevel > static_cast<int>(best.size())) return 0;
    return best[playerLevel - 1];
}

int LevelStars::Record(int playerLevel, int stars) {
    if (playerLevel < 1 || playerLevel > kMaxRecordedLevel) {
        platform::Log::Error("Stars for level {} are not kept: no such level", playerLevel);
        return 0;
    }
    std::vector<int>& best = Loaded().best;
    stars = std::clamp(stars, 0, kMaxStars);
    if (static_cast<int>(best.size()) < playerLevel) best.resize(playerLevel, 0);
    if (stars > best[playerLevel - 1]) {
        best[playerLevel - 1] = stars;
        data::ObjectSaver::Save(kKey, *s_loaded);
    }
    return best[playerLevel - 1];
}

void LevelStars::Reset() {
    s_loaded.reset();
}

}  // namespace progress
