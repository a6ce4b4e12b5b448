// `gloop verify-levels` as a whole run: where it keeps its saves, and that it
// leaves no temporary folder behind, even when stopped by a signal or after
// an earlier run was killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestContent.h"
#include "platform/app/GloopProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GloopProcess;
using testing_support::GloopRun;
using testing_support::RunGloop;
using testing_support::TempDir;

std::string Explain(const GloopRun& run) {
    return "exit " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.killedBy) +
           "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each run gets a temporary folder of its own (TMPDIR), so that what it
// leaves there is its doing alone.
class VerifyLevelsRunTest : public ::testing::Test {
protected:
    VerifyLevelsRunTest() { fs::create_directories(tmp); }
    GloopProcess::Environment Env() const { return {{"TMPDIR=" + tmp.string()}, {}}; }
    TempDir dir;
    const fs::path tmp = dir.path() / "tmp";
};

TEST_F(VerifyLevelsRunTest, DataDirKeepsAFreshFolderPerLevel) {
    const fs::path saves = dir.path() / "saves";
    dir.Write("saves/Level01/data/left-from-before.json", "{}");
    dir.Write("saves/mine.txt", "not verify-levels' to touch");
    const GloopRun run =
        RunGloop({"verify-levels", "--level", "Level01", "--data-dir", saves.string()}, Env());
    ASSERT_EQ(run.exitCode, 0) << Explain(run);
    EXPECT_EQ(Names(saves), (std::vector<std::string>{"Level01", "mine.txt"}));
    // Played from a fresh save, which is kept with the play's log.
    EXPECT_FALSE(fs::exists(saves / "Level01/data/left-from-before.json"));
    EXPECT_FALSE(fs::is_empty(saves / "Level01/data"));
    EXPECT_NE(dir.Read("saves/Level01/gloop.log").find("---- gloop started "), std::string::npos);
    EXPECT_TRUE(fs::is_empty(tmp)) << Names(tmp).front();
}

TEST_F(VerifyLevelsRunTest, AStoppedRunRemovesItsTemporaryFolders) {
    // Solutions that only wait keep every level playing to its time limit,
    // so the run is still going when the signal comes.
    const fs::path content = dir.path() / "content";
    fs::copy(GLOOP_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(content / "solutions"))
        dir.Write(fs::relative(e.path(), dir.path()).string(), R"({"steps": [{"wait": 110}]})");
    struct Case {
        int signal;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {SIGTERM, 143, "Stopped by SIGTERM"},
        {SIGINT, 130, "Stopped by SIGINT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        GloopProcess process({"verify-levels", "--content", content.string()}, Env());
        const std::string mine = "gloop-verify-" + std::to_string(process.pid()) + "-";
        // The first folder is the catalogue's (read, not played); signal once
        // a second one, a level's, is there.
        std::set<std::string> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : Names(tmp))
                if (name.starts_with(mine)) seen.insert(name);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(seen.size(), 2u) << "no level's save folder appeared";
        process.Signal(c.signal);
        const GloopRun run = process.Wait();
        EXPECT_EQ(run.killedBy, 0) << Explain(run);
        EXPECT_EQ(run.exitCode, c.exitCode) << Explain(run);
        EXPECT_NE(run.out.find(c.said), std::string::npos) << Explain(run);
        EXPECT_TRUE(fs::is_empty(tmp)) << Names(tmp).front();
    }
}

TEST_F(VerifyLevelsRunTest, FoldersOfKilledRunsAreRemovedAtTheStart) {
    // A pid that no process has any more: a child that has already ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = "gloop-verify-" + std::to_string(gone) + "-4";
    const std::string alive = "gloop-verify-" + std::to_string(::getpid()) + "-0";
    dir.Write("tmp/" + dead + "/data/save.json", "{}");
    dir.Write("tmp/" + alive + "/data/save.json", "{}");
    dir.Write("tmp/gloop-verify-notapid/keep", "");
    dir.Write("tmp/someone-elses/keep", "");
    const GloopRun run = RunGloop({"verify-levels", "--level", "Level01"}, Env());
    ASSERT_EQ(run.exitCode, 0) << Explain(run);
    EXPECT_EQ(Names(tmp),
              (std::vector<std::string>{alive, "gloop-verify-notapid", "someone-elses"}));
}

// The coins of a level as verify-levels sees them: counted on the level's
// line, and a won level fails when its saved wallet does not hold them.
// `collectors` coin collectors in the main scene: the shipped one, none (no
// coin reaches the wallet) or two (each coin reaches it twice).
TEST_F(VerifyLevelsRunTest, CoinsCollectedAreCountedAndMustBeInTheSavedWallet) {
    const fs::path shipped = dir.path() / "shipped";
    fs::copy(GLOOP_TEST_CONTENT_DIR, shipped, fs::copy_options::recursive);
    struct Case {
        const char* what;
        int collectors;
        int exitCode;
        std::string said;
        int saved;  // the total in the wallet file afterwards; -1: no file
    };
    const Case cases[] = {
        {"as shipped", 1, 0, "CoinRun: won in", 1},
        {"no collector", 0, 1,
         "coins 1, but FAILED: 1 coin(s) were collected and no wallet was saved", -1},
        {"two collectors", 2, 1,
         "coins 1, but FAILED: the saved wallet holds 2 coin(s), not the 1 collected", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path content = dir.path() / ("content-" + std::to_string(c.collectors));
        fs::copy(shipped, content, fs::copy_options::recursive);
        const std::string root = content.filename().string() + "/";
        nlohmann::json loader = nlohmann::json::parse(dir.Read(root + "assets/LoaderManager.json"));
        loader["_levels"] = {{{"asset", "assets/levels/CoinRun.json"}}};
        dir.Write(root + "assets/LoaderManager.json", loader.dump());
        dir.Write(root + "assets/levels/CoinRun.json", testing_support::kCoinRunInfo);
        dir.Write(root + "templates/levels/CoinRun.json", testing_support::kCoinRunLevel);
        dir.Write(root + "solutions/CoinRun.json", testing_support::CoinRunSolutionJson());
        nlohmann::json main = nlohmann::json::parse(dir.Read(root + "scenes/Main.json"));
        auto& objects = main["objects"];
        auto shippedCollector = std::find_if(objects.begin(), objects.end(),
                                             [](const auto& o) { return o["id"] == "coins"; });
        ASSERT_NE(shippedCollector, objects.end());
        const nlohmann::json collector = *shippedCollector;
        objects.erase(shippedCollector);
        for (int i = 0; i < c.collectors; ++i) {
            nlohmann::json copy = collector;
            copy["id"] = "coins" + std::to_string(i);
            objects.insert(objects.begin(), copy);
        }
        dir.Write(root + "scenes/Main.json", main.dump());

        const fs::path saves = dir.path() / ("saves-" + std::to_string(c.collectors));
        const GloopRun run = RunGloop(
            {"verify-levels", "--content", content.string(), "--data-dir", saves.string()}, Env());
        EXPECT_EQ(run.exitCode, c.exitCode) << Explain(run);
        EXPECT_NE(run.out.find(c.said), std::string::npos) << Explain(run);
        EXPECT_NE(run.out.find("coins 1"), std::string::npos) << Explain(run);
        const fs::path wallet = saves / "CoinRun" / testing_support::kWalletSaveFile;
        if (c.saved >= 0) {
            ASSERT_TRUE(fs::exists(wallet)) << Explain(run);
            EXPECT_EQ(
                nlohmann::json::parse(dir.Read(
                    fs::relative(wallet, dir.path()).string()))["CoinsData.json"]["totalCoins"],
                c.saved);
        } else {
            EXPECT_FALSE(fs::exists(wallet));
        }
    }
}

}  // namespace
