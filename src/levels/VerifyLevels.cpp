#include "levels/VerifyLevels.h"

#include <fmt/format.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "draggables/Coin.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionPlayer.h"
#include "persistence/ObjectSaver.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Runtime.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "player/GameCore.h"
#include "store/CoinsData.h"
#include "store/Data.h"

namespace levels {

namespace fs = std::filesystem;
using platform::Runtime;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 120;  // two minutes of game time at most
constexpr const char* kWalletAsset = "assets/CoinsData.json";

// Temporary save folders are "gloop-verify-<pid>-<n>": a later run tells
// those of a run that was killed (and could not remove them) by the pid.
constexpr std::string_view kTemporaryPrefix = "gloop-verify-";

// SIGINT/SIGTERM only set this; the play loops notice it, the save folders
// are removed on the way out, and the run answers 128 + the signal.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) {
    g_stopSignal = signal;
}
bool Stopped() {
    return g_stopSignal != 0;
}

// The data directory of one play: a fresh temporary folder removed afterwards,
// or `kept` (verify-levels --data-dir), emptied first and left for whoever
// wants to read its save and log.
struct FreshSave {
    fs::path path;
    bool temporary;
    std::string error;
    explicit FreshSave(const fs::path& kept = {}) : path(kept), temporary(kept.empty()) {
        static int counter = 0;
        if (temporary)
            path = fs::temp_directory_path() /
                   fmt::format("{}{}-{}", kTemporaryPrefix, ::getpid(), counter++);
        std::error_code ec;
        fs::remove_all(path, ec);
        if (!ec) fs::create_directories(path, ec);
        if (ec) error = path.string() + ": " + ec.message();
    }
    ~FreshSave() {
        std::error_code ec;
        if (temporary) fs::remove_all(path, ec);
    }
};

// Removes the temporary save folders of earlier runs whose process is gone.
void RemoveStaleSaves() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kTemporaryPrefix)) continue;
        const char* first = name.data() + kTemporaryPrefix.size();
        const char* last = name.data() + name.size();
        pid_t pid = 0;
        const auto [stop, error] = std::from_chars(first, last, pid);
        if (error != std::errc() || stop == last || *stop != '-' || pid <= 0) continue;
        // EPERM: alive, someone else's.
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(it->path());
    }
    for (const fs::path& p : stale)
        fs::remove_all(p, ec);
}

// A catalogue entry's name: its level template's ("Level07"), else by position.
std::string LevelName(core::loading::LoaderManager& loader, int index) {
    if (LevelInfoSO* info = loader.GetLevelInfo(index); info && info->levelPrefab())
        return fs::path(info->levelPrefab()->path()).stem().string();
    return fmt::format("Level{:02d}", index + 1);
}

// The names of the catalogue's entries, in order.
std::vector<std::string> CatalogueNames(const fs::path& contentDir) {
    platform::StaticState::ResetAll();
    // Scratch: nothing is played here, so it is temporary even with --data-dir.
    FreshSave save;
    Runtime rt(Runtime::Options{contentDir, save.path, 1, kFrame, false});
    std::vector<std::string> names;
    if (auto* loader =
            rt.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json"))
        for (int i = 0; i < loader->totalLevels(); ++i)
            names.push_back(LevelName(*loader, i));
    return names;
}

// Pictures of solutions as they play, for whoever mends a level: the game as
// it looks after each waiting step, and where a solution stopped.
class StepPictures {
public:
    StepPictures(fs::path folder, int width, int height)
        : folder_(std::move(folder)), width_(width), height_(height) {}

    bool Open(std::string& error) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) {
            error = folder_.string() + ": " + ec.message();
            return false;
        }
        platform::SkipUnreachableWayland();
        platform::Window::Options window;
        window.width = width_;
        window.height = height_;
        window_ = platform::Window::Open(window, error);
        if (!window_) return false;
        renderer_ = std::make_unique<platform::SceneRenderer>();
        if (!renderer_->ok()) {
            error = "the shaders did not build: " + renderer_->error();
            return false;
        }
        return true;
    }

    void Take(Runtime& rt, const std::string& name) {
        const int w = window_->pixelWidth(), h = window_->pixelHeight();
        renderer_->Render(rt.world(), w, h);
        platform::RenderPipeline::DrawOverlays(w, h);
        std::string error;
        if (!platform::WritePng(platform::ReadFramebuffer(w, h), folder_ / (name + ".png"), error))
            platform::Log::Error("Picture {} not saved: {}", name, error);
        window_->SwapBuffers();
    }

private:
    fs::path folder_;
    int width_ = 540, height_ = 960;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::SceneRenderer> renderer_;
};

// Counts the coins the body collects while it lives, whoever else listens.
class CoinTally {
public:
    CoinTally() {
        Coin::OnCollected().Add(this, std::function<void(Coin*)>([this](Coin*) { ++count; }));
    }
    ~CoinTally() { Coin::OnCollected().RemoveAll(this); }
    CoinTally(const CoinTally&) = delete;
    CoinTally& operator=(const CoinTally&) = delete;
    int count = 0;
};

// Empty when the wallet saved in the play's data folder holds the total it
// started from plus every coin collected; otherwise what is wrong. The game
// saves the wallet only when it changes, so no file means no change.
std::string CheckSavedWallet(const fs::path& dataDir, const engine::coin::CoinsData* wallet,
                             int startTotal, int collected) {
    using engine::coin::Data;
    if (!wallet)
        return collected == 0 ? ""
                              : fmt::format("{} coin(s) were collected and there is no wallet ({})",
                                            collected, kWalletAsset);
    const std::string key = wallet->GetKey();
    const fs::path file = data::ObjectSaver::GetSavingPathFile<Data>(key);
    const std::string shown = fs::relative(file, dataDir).generic_string();
    const long long expected = static_cast<long long>(startTotal) + collected;
    const std::string from =
        startTotal == 0 ? "" : fmt::format(" on top of the {} it started with", startTotal);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (collected == 0) return "";
        return fmt::format("{} coin(s) were collected{} and no wallet was saved ({} is missing)",
                           collected, from, shown);
    }
    // A total no save can hold marks a file without the wallet's record.
    Data missing;
    missing.totalCoins = -1;
    const Data stored = platform::SaveSerializer::Load(key, file, missing);
    if (stored.totalCoins < 0) return fmt::format("{} holds no coin total", shown);
    if (stored.totalCoins == expected) return "";
    return fmt::format("the saved wallet holds {} coin(s), not the {} collected{} ({})",
                       stored.totalCoins, collected, from, shown);
}

}  // namespace

bool PlayerPlaced() {
    const GameCore* core = PlayerData::gameCore.get();
    return core && !core->balls().empty() && !PlayerData::switchingLevel;
}

bool ClickButton(Runtime& rt, const std::string& name) {
    platform::ui::Button* button = nullptr;
    for (platform::ui::Button* b : rt.world().FindObjectsOfType<platform::ui::Button>())
        if (b->gameObject()->name == name) button = b;
    const platform::ui::Graphic* graphic =
        button ? button->GetComponent<platform::ui::Graphic>() : nullptr;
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

namespace {

// `keptSave` empty: a temporary data directory; else that folder, emptied
// first. `solution` empty: the level's own.
LevelVerdict Play(const fs::path& contentDir, int index, uint64_t seed, StepPictures* pictures,
                  const fs::path& keptSave, const std::string& solution) {
    LevelVerdict v;
    v.index = index;
    v.name = fmt::format("Level{:02d}", index + 1);
    v.solution = solution.empty() ? v.name : solution;
    platform::StaticState::ResetAll();
    FreshSave save(keptSave);
    if (!save.error.empty()) {
        v.why = "no fresh save folder: " + save.error;
        return v;
    }
    // A kept folder gets the play's log too: that is what it is kept for.
    Runtime rt(Runtime::Options{contentDir, save.path, seed, kFrame, !save.temporary});
    // The level under test is played as the current one.
    auto* settings = rt.content().LoadAsset<GameSettings>("assets/GameSettings.json");
    auto* loader =
        rt.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    if (!settings || !loader) {
        v.why = "the game settings or the loader are missing";
        return v;
    }
    v.name = LevelName(*loader, index);
    if (solution.empty()) v.solution = v.name;
    // The wallet a fresh save starts with, for the check of what was saved.
    auto* wallet = rt.content().LoadAsset<engine::coin::CoinsData>(kWalletAsset);
    const int startTotal = wallet ? wallet->totalCoins() : 0;
    CoinTally coins;
    settings->isTestingMode = true;
    settings->indexTestLevel = index;
    std::string error;
    const std::string file = "solutions/" + v.solution + ".json";
    const platform::Json* doc = rt.content().Document(file, error);
    if (!doc) {
        v.why = file + ": " + error;
        return v;
    }
    std::vector<std::string> problems;
    SolutionPlayer player(SolutionPlayer::Parse(*doc, problems));
    v.expectsLoss = SolutionPlayer::ExpectsLoss(player.steps());
    if (!problems.empty()) {
        v.why = file + ": " + problems.front();
        return v;
    }
    // Every level of the catalogue can be won: its own solution shows it,
    // and those that lose it on purpose come beside it.
    if (v.expectsLoss && v.solution == v.name) {
        v.expectsLoss = false;
        v.why = file + ": a level's own solution must win it; one that expects a loss goes in " +
                "solutions/" + v.name + "-<what>.json";
        return v;
    }
    if (!rt.Start()) {
        v.why = "the first scene did not load";
        return v;
    }
    // The player is placed once the level has arrived and the balls settle.
    const bool placed = rt.RunUntil([] { return Stopped() || PlayerPlaced(); }, kMaxFrames);
    if (Stopped()) return v;
    if (!placed) {
        v.why = "the player was never placed";
        return v;
    }
    rt.RunFrames(kSettleFrames);
    // Play starts from the menu's start button, as a player starts it.
    if (!ClickButton(rt, "startButton") || !GameManager::isStarted) {
        v.why = "the menu's start button did not start the level";
        return v;
    }
    const double start = platform::Time::time;
    player.Attach(rt);
    size_t pictured = 0;  // steps before this one have had their picture
    rt.RunUntil(
        [&] {
            if (pictures) {
                const auto& steps = player.steps();
                // A failed solution jumps to its end; its picture is taken once, below.
                const size_t done =
                    player.failed() ? pictured : std::min(player.stepIndex(), steps.size());
                for (; pictured < done; ++pictured) {
                    using Kind = SolutionPlayer::Step::Kind;
                    const Kind kind = steps[pictured].kind;
                    const bool waits = kind == Kind::WaitStuck || kind == Kind::WaitWon ||
                                       kind == Kind::WaitLost || kind == Kind::WaitSeconds;
                    if (waits)
                        pictures->Take(rt, fmt::format("{}-{:03d}", v.solution, pictured + 1));
                }
            }
            return Stopped() || player.finished();
        },
        kMaxFrames);
    if (Stopped()) return v;
    v.gameSeconds = platform::Time::time - start;
    v.simulatedSeconds = platform::Time::time;
    v.won = GameManager::isWin;
    v.lost = GameManager::isLost;
    if (player.failed())
        v.why = player.error();
    else if (v.expectsLoss && v.won)
        v.why = "won, but the solution expects a loss";
    else if (!v.endedAsExpected())
        v.why = v.expectsLoss ? "the solution ended without a loss"
                              : "the solution ended without a win";
    if (pictures) {
        pictures->Take(rt, v.solution + (player.failed() ? "-failed" : "-end"));
        // And the panel that follows a win or a loss.
        if (GameManager::isFinished()) {
            player.Detach();
            rt.RunFrames(static_cast<int>((settings->timeAndShowWinLosePanel + 0.5f) / kFrame));
            pictures->Take(rt, v.solution + "-panel");
            // Once its own animations (count, stars) have played out.
            rt.RunFrames(static_cast<int>(2.5f / kFrame));
            pictures->Take(rt, v.solution + "-panel-settled");
        }
    }
    v.coins = coins.count;
    // Coins reach the wallet as they are collected, lost level or not.
    if (v.endedAsExpected())
        v.savedWrong = CheckSavedWallet(save.path, wallet, startTotal, v.coins);
    return v;
}

// A play cut short by a signal is left out of the verdicts.
std::vector<LevelVerdict> PlayAll(const fs::path& contentDir, uint64_t seed,
                                  const std::string& only, StepPictures* pictures,
                                  const fs::path& dataDir) {
    std::vector<LevelVerdict> out;
    const std::vector<std::string> names = CatalogueNames(contentDir);
    for (int i = 0; i < static_cast<int>(names.size()) && !Stopped(); ++i) {
        if (!only.empty() && names[i] != only) continue;
        for (const std::string& solution : SolutionNames(contentDir, names[i])) {
            if (Stopped()) break;
            LevelVerdict v = Play(contentDir, i, seed, pictures,
                                  dataDir.empty() ? fs::path() : dataDir / solution, solution);
            if (!Stopped()) out.push_back(std::move(v));
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> SolutionNames(const fs::path& contentDir, const std::string& level) {
    // The level's own comes first even when its file is missing: the play
    // then says so.
    std::vector<std::string> names{level};
    std::vector<std::string> more;
    const std::string prefix = level + "-";
    std::error_code ec;
    for (fs::directory_iterator it(contentDir / "solutions", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string stem = p.stem().string();
        if (p.extension() == ".json" && stem.size() > prefix.size() && stem.starts_with(prefix) &&
            it->is_regular_file(ec))
            more.push_back(stem);
    }
    std::sort(more.begin(), more.end());
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

LevelVerdict VerifyLevel(const fs::path& contentDir, int index, uint64_t seed,
                         const std::string& solution) {
    return Play(contentDir, index, seed, nullptr, {}, solution);
}

std::vector<LevelVerdict> VerifyAllLevels(const fs::path& contentDir, uint64_t seed) {
    return PlayAll(contentDir, seed, "", nullptr, {});
}

int RunVerifyLevels(const fs::path& contentDir, const VerifyOptions& options) {
    std::unique_ptr<StepPictures> pictures;
    if (!options.pictures.empty()) {
        pictures = std::make_unique<StepPictures>(options.pictures, options.windowWidth,
                                                  options.windowHeight);
        std::string error;
        if (!pictures->Open(error)) {
            std::fprintf(stderr, "gloop: no pictures: %s\n", error.c_str());
            return 1;
        }
    }
    RemoveStaleSaves();
    g_stopSignal = 0;
    struct sigaction stop = {}, oldInt = {}, oldTerm = {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, &oldInt);
    ::sigaction(SIGTERM, &stop, &oldTerm);
    platform::Log::SetEcho(false);  // the verdicts are the output
    const auto wallStart = std::chrono::steady_clock::now();
    const auto verdicts =
        PlayAll(contentDir, options.seed, options.level, pictures.get(), options.dataDir);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    platform::Log::SetEcho(true);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    const int signal = g_stopSignal;
    g_stopSignal = 0;
    if (verdicts.empty() && !options.level.empty() && signal == 0)
        std::printf("No level named %s in the catalogue\n", options.level.c_str());
    double game = 0, simulated = 0;
    int levels = 0, lost = 0, savedWrong = 0, lostAsExpected = 0, notLost = 0;
    for (const LevelVerdict& v : verdicts) {
        game += v.gameSeconds;
        simulated += v.simulatedSeconds;
        levels += v.solution == v.name;
        const char* ended = v.expectsLoss ? "lost as expected" : "won";
        if (!v.endedAsExpected()) {
            ++(v.expectsLoss ? notLost : lost);
            std::printf("%s: NOT %s (%s), coins %d\n", v.solution.c_str(),
                        v.expectsLoss ? "lost" : "won", v.why.c_str(), v.coins);
        } else if (!v.savedWrong.empty()) {
            ++savedWrong;
            std::printf("%s: %s in %.2f s of game time, coins %d, but FAILED: %s\n",
                        v.solution.c_str(), ended, v.gameSeconds, v.coins, v.savedWrong.c_str());
        } else {
            lostAsExpected += v.expectsLoss;
            std::printf("%s: %s in %.2f s of game time, coins %d\n", v.solution.c_str(), ended,
                        v.gameSeconds, v.coins);
        }
    }
    std::string also;
    if (lostAsExpected > 0) also += fmt::format(", {} lost as expected", lostAsExpected);
    if (notLost > 0) also += fmt::format(", {} not lost as expected", notLost);
    if (savedWrong > 0) also += fmt::format(", {} with the wrong coins saved", savedWrong);
    if (signal != 0) {
        std::printf("Stopped by %s after %zu solution(s), %d not won%s\n",
                    signal == SIGINT ? "SIGINT" : "SIGTERM", verdicts.size(), lost, also.c_str());
        return 128 + signal;
    }
    std::printf(
        "%d levels, %d not won%s; %.1f s of play, %.1f s of game time in all, in %.2f s (%.0fx "
        "real time)\n",
        levels, lost, also.c_str(), game, simulated, wall, wall > 0 ? simulated / wall : 0.0);
    return verdicts.empty() || lost > 0 || notLost > 0 || savedWrong > 0 ? 1 : 0;
}

}  // namespace levels
