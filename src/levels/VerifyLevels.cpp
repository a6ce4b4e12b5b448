#include "levels/VerifyLevels.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionPlayer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "player/GameCore.h"

namespace levels {

namespace fs = std::filesystem;
using platform::Runtime;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 120;  // two minutes of game time at most

// A fresh data directory for one play, removed afterwards.
struct FreshSave {
    fs::path path;
    explicit FreshSave(int index) {
        static int counter = 0;
        path = fs::temp_directory_path() /
               fmt::format("gloop-verify-{}-{}-{}", ::getpid(), index, counter++);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~FreshSave() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

int CatalogueSize(const fs::path& contentDir) {
    platform::StaticState::ResetAll();
    FreshSave save(-1);
    Runtime rt(Runtime::Options{contentDir, save.path, 1, kFrame, false});
    auto* loader = rt.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    return loader ? loader->totalLevels() : 0;
}

}  // namespace

bool ClickButton(Runtime& rt, const std::string& name) {
    platform::ui::Button* button = nullptr;
    for (platform::ui::Button* b : rt.world().FindObjectsOfType<platform::ui::Button>())
        if (b->gameObject()->name == name) button = b;
    const platform::ui::Graphic* graphic = button ? button->GetComponent<platform::ui::Graphic>() : nullptr;
    if (!graphic) return false;
    const platform::Vector2 at = graphic->screenRect().center();
    auto saved = rt.hooks().pollInput;
    for (bool pressed : {true, false}) {
        rt.hooks().pollInput = [&] { platform::Pointer::Feed(pressed, at); };
        rt.Frame();
    }
    rt.hooks().pollInput = saved;
    return true;
}

LevelVerdict VerifyLevel(const fs::path& contentDir, int index, uint64_t seed) {
    LevelVerdict v;
    v.index = index;
    v.name = fmt::format("Level{:02d}", index + 1);
    platform::StaticState::ResetAll();
    FreshSave save(index);
    Runtime rt(Runtime::Options{contentDir, save.path, seed, kFrame, false});
    // The level under test is played as the current one.
    auto* settings = rt.content().LoadAsset<GameSettings>("assets/GameSettings.json");
    auto* loader = rt.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    if (!settings || !loader) {
        v.why = "the game settings or the loader are missing";
        return v;
    }
    if (LevelInfoSO* info = loader->GetLevelInfo(index); info && info->levelPrefab())
        v.name = fs::path(info->levelPrefab()->path()).stem().string();
    settings->isTestingMode = true;
    settings->indexTestLevel = index;
    std::string error;
    const platform::Json* doc = rt.content().Document("solutions/" + v.name + ".json", error);
    if (!doc) {
        v.why = "solutions/" + v.name + ".json: " + error;
        return v;
    }
    std::vector<std::string> problems;
    SolutionPlayer player(SolutionPlayer::Parse(*doc, problems));
    if (!problems.empty()) {
        v.why = "solutions/" + v.name + ".json: " + problems.front();
        return v;
    }
    if (!rt.Start()) {
        v.why = "the first scene did not load";
        return v;
    }
    // The player is placed once the level has arrived and the balls settle.
    const bool placed = rt.RunUntil(
        [] {
            const GameCore* core = PlayerData::gameCore.get();
            return core && !core->balls().empty() && !PlayerData::switchingLevel;
        },
        kMaxFrames);
    if (!placed) {
        v.why = "the player was never placed";
        return v;
    }
    rt.RunFrames(90);
    // Play starts from the menu's start button, as a player starts it.
    if (!ClickButton(rt, "startButton") || !GameManager::isStarted) {
        v.why = "the menu's start button did not start the level";
        return v;
    }
    const double start = platform::Time::time;
    player.Attach(rt);
    rt.RunUntil([&] { return player.finished(); }, kMaxFrames);
    v.gameSeconds = platform::Time::time - start;
    v.simulatedSeconds = platform::Time::time;
    v.won = GameManager::isWin;
    if (!v.won) v.why = player.failed() ? player.error() : "the solution ended without a win";
    return v;
}

std::vector<LevelVerdict> VerifyAllLevels(const fs::path& contentDir, uint64_t seed) {
    std::vector<LevelVerdict> out;
    const int count = CatalogueSize(contentDir);
    for (int i = 0; i < count; ++i) out.push_back(VerifyLevel(contentDir, i, seed));
    return out;
}

int RunVerifyLevels(const fs::path& contentDir, uint64_t seed) {
    platform::Log::SetEcho(false);  // the verdicts are the output
    const auto wallStart = std::chrono::steady_clock::now();
    const auto verdicts = VerifyAllLevels(contentDir, seed);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    platform::Log::SetEcho(true);
    double game = 0, simulated = 0;
    int lost = 0;
    for (const LevelVerdict& v : verdicts) {
        game += v.gameSeconds;
        simulated += v.simulatedSeconds;
        if (v.won) {
            std::printf("%s: won in %.2f s of game time\n", v.name.c_str(), v.gameSeconds);
        } else {
            ++lost;
            std::printf("%s: NOT won (%s)\n", v.name.c_str(), v.why.c_str());
        }
    }
    std::printf("%zu levels, %d not won; %.1f s of play, %.1f s of game time in all, in %.2f s (%.0fx real time)\n",
                verdicts.size(), lost, game, simulated, wall, wall > 0 ? simulated / wall : 0.0);
    return verdicts.empty() || lost > 0 ? 1 : 0;
}

}  // namespace levels
