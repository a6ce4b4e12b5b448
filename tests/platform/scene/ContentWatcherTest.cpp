// The content watcher: each way a file can change on disk shows as one
// change of the right kind, an untouched folder shows none, and a file
// taken as known is not reported.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/ContentWatcher.h"
#include "support/TestSupport.h"

namespace platform {
void PrintTo(const ContentChange& c, std::ostream* os) {
    *os << c.path << " " << ToString(c.kind);
}
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::ContentChange;
using platform::ContentWatcher;
using Kind = ContentChange::Kind;
using testing_support::TempDir;

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Writes in place: the same inode, truncated.
void WriteInPlace(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class ContentWatcherTest : public ::testing::Test {
protected:
    ContentWatcherTest() {
        dir.Write("content/project.json", "{}");
        dir.Write("content/templates/levels/Level01.json", R"({"objects": []})");
        dir.Write("content/assets/GameSettings.json", R"({"type": "GameSettings"})");
        // File times move in coarse ticks: let the clock pass the files'
        // own times, so that a change made now always stamps a new time.
        const timespec written = StatOf(root() / "assets/GameSettings.json").st_ctim;
        const fs::path probe = dir.path() / "probe";
        do
            WriteInPlace(probe, "tick");
        while (!Later(StatOf(probe).st_ctim, written));
    }
    fs::path root() const { return dir.path() / "content"; }

    TempDir dir;
};

TEST_F(ContentWatcherTest, SeesEachKindOfChange) {
    const std::string level = "templates/levels/Level01.json";
    struct Case {
        const char* what;
        std::function<void(const fs::path& root)> change;
        std::vector<ContentChange> expected;
    };
    const Case cases[] = {
        {"an untouched folder", [](const fs::path&) {}, {}},
        // Written where it is, by an editor that saves in place.
        {"new text in place",
         [&](const fs::path& r) { WriteInPlace(r / level, R"({"objects": [{"id": "a"}]})"); },
         {{level, Kind::Written}}},
        // A tool that puts the old size and modification time back leaves
        // only the status-change time moved.
        {"same size and modification time, new status time",
         [&](const fs::path& r) {
             const struct stat before = StatOf(r / level);
             WriteInPlace(r / level, R"({"objects": {}})");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (r / level).c_str(), times, 0), 0);
             ASSERT_EQ(StatOf(r / level).st_size, before.st_size);
         },
         {{level, Kind::Written}}},
        // A save through a temporary file renamed over the old one.
        {"renamed over",
         [&](const fs::path& r) {
             WriteInPlace(r / "templates/levels/Level01.json.tmp", R"({"objects": []})");
             fs::rename(r / "templates/levels/Level01.json.tmp", r / level);
         },
         {{level, Kind::Replaced}}},
        {"a new file in a new folder",
         [](const fs::path& r) {
             fs::create_directories(r / "solutions");
             WriteInPlace(r / "solutions/Level01.json", "{}");
         },
         {{"solutions/Level01.json", Kind::Added}}},
        {"a file removed",
         [](const fs::path& r) { fs::remove(r / "assets/GameSettings.json"); },
         {{"assets/GameSettings.json", Kind::Removed}}},
        {"several at once, by path",
         [&](const fs::path& r) {
             WriteInPlace(r / "project.json", R"({"firstScene": "Main"})");
             fs::remove(r / level);
         },
         {{"project.json", Kind::Written}, {level, Kind::Removed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir copy;
        fs::copy(root(), copy.path() / "content", fs::copy_options::recursive);
        const fs::path r = copy.path() / "content";
        // Copies are new files: wait out the tick they were written in.
        const timespec copied = StatOf(r / level).st_ctim;
        do
            WriteInPlace(copy.path() / "probe", "tick");
        while (!Later(StatOf(copy.path() / "probe").st_ctim, copied));

        ContentWatcher watcher(r);
        EXPECT_EQ(watcher.fileCount(), 3u);
        c.change(r);
        EXPECT_EQ(watcher.Poll(), c.expected);
        // Reported once: the next look finds nothing new.
        EXPECT_EQ(watcher.Poll(), std::vector<ContentChange>{});
    }
}

TEST_F(ContentWatcherTest, AcceptedFilesAreNotReported) {
    ContentWatcher watcher(root());
    // The editor's own saves: written, written by rename, a new file, a removed one.
    WriteInPlace(root() / "project.json", R"({"firstScene": "Main"})");
    watcher.Accept("project.json");
    WriteInPlace(root() / "level.tmp", "{}");
    fs::rename(root() / "level.tmp", root() / "templates/levels/Level01.json");
    watcher.Accept("templates/levels/Level01.json");
    WriteInPlace(root() / "assets/New.json", "{}");
    watcher.Accept("assets/New.json");
    fs::remove(root() / "assets/GameSettings.json");
    watcher.Accept("assets/GameSettings.json");
    EXPECT_EQ(watcher.Poll(), std::vector<ContentChange>{});

    // Someone else's write after the accepted one still shows.
    WriteInPlace(root() / "project.json", R"({"firstScene": "Loading"})");
    EXPECT_EQ(watcher.Poll(), (std::vector<ContentChange>{{"project.json", Kind::Written}}));
}

TEST_F(ContentWatcherTest, PollsOnlyWhenTheIntervalHasPassed) {
    ContentWatcher watcher(root());
    EXPECT_EQ(watcher.PollEvery(10.0, 0.1), std::vector<ContentChange>{});
    WriteInPlace(root() / "project.json", R"({"firstScene": "Main"})");
    const std::vector<ContentChange> written{{"project.json", Kind::Written}};
    // Too soon: the change waits for the next look.
    EXPECT_EQ(watcher.PollEvery(10.05, 0.1), std::vector<ContentChange>{});
    EXPECT_EQ(watcher.PollEvery(10.25, 0.1), written);
    EXPECT_EQ(watcher.PollEvery(10.5, 0.1), std::vector<ContentChange>{});
}

TEST_F(ContentWatcherTest, AMissingFolderHoldsNoFiles) {
    ContentWatcher watcher(dir.path() / "nowhere");
    EXPECT_EQ(watcher.fileCount(), 0u);
    EXPECT_EQ(watcher.Poll(), std::vector<ContentChange>{});
    // Made later, its files show as new.
    dir.Write("nowhere/a.json", "{}");
    EXPECT_EQ(watcher.Poll(), (std::vector<ContentChange>{{"a.json", Kind::Added}}));
}

}  // namespace
