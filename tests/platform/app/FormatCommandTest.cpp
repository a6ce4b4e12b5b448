// `gloop fmt` over a small content folder: what it names, what it writes (and
// what it leaves alone), and its exit codes, in process and as the binary.

#include "platform/app/FormatCommand.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/app/GloopProcess.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

// The layout the formatter settles on: two spaces of indent, a short array on one line and a
// newline at the end. A file with these bytes must be left alone.
constexpr const char* kFormatted = "{\n  \"a\": [1, 2]\n}\n";
// The same value as kFormatted in another layout, so formatting it must give exactly those bytes.
constexpr const char* kUnformatted = "{\"a\":[1,\n 2]}";
constexpr const char* kFormattedLater = "{\n  \"b\": \"ü\"\n}\n";
constexpr const char* kDamaged = "{\n  \"a\": [1, 2\n}\n";

struct FormatRun {
    // Starts at a value no test expects, so it cannot pass for a real result.
    int code = -1;
    std::string out, err;
};

FormatRun Format(const TempDir& content, bool check) {
    std::ostringstream out, err;
    FormatRun run;
    run.code = platform::RunFormat(content.path(), check, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The bytes and inode of every file in the folder: a rewrite shows in the
// inode even when the bytes come out the same.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    // Comparing two snapshots compares bytes and inode of each file, along with the set of names.
    bool operator==(const FileState&) const = default;
};
std::map<std::string, FileState> Snapshot(const TempDir& dir) {
    std::map<std::string, FileState> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        // Keys are paths relative to the folder with forward slashes, the same form the command
        // prints.
        const std::string name = entry.path().lexically_relative(dir.path()).generic_string();
        files[name] = {dir.Read(name), st.st_ino};
    }
    return files;
}

// The folder starts with three JSON files, one of them unformatted, which is where "1 of 3" comes
// from. The two other files never enter the count.
class FormatCommandTest : public ::testing::Test {
protected:
    FormatCommandTest() {
        content.Write("project.json", kFormatted);
        content.Write("templates/levels/Level01.json", kUnformatted);
        content.Write("assets/Zed.json", kFormattedLater);
        // Not content files: never read, never touched.
        content.Write("notes.txt", "{\"a\":1}");
        content.Write("textures/Star.json.png", "{\"a\":1}");
    }
    TempDir content;
};

TEST_F(FormatCommandTest, CheckNamesWhatWouldChangeAndWritesNothing) {
    const auto before = Snapshot(content);
    const FormatRun run = Format(content, true);
    // Code 1 means that something would change. The names go to out and the summary to err.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "templates/levels/Level01.json\n");
    EXPECT_EQ(run.err, "gloop fmt: 1 of 3 file(s) would change (`gloop fmt` rewrites them)\n");
    EXPECT_EQ(Snapshot(content), before);

    // Formatted content passes.
    content.Write("templates/levels/Level01.json", kFormatted);
    const FormatRun clean = Format(content, true);
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "gloop fmt: 0 of 3 file(s) would change\n");
}

TEST_F(FormatCommandTest, ADamagedFileIsNamedWithItsPlaceAndNeverWritten) {
    content.Write("assets/Broken.json", kDamaged);
    const std::string damagedError =
        "assets/Broken.json: line 3, column 1: syntax error while parsing array - unexpected "
        "'}'; expected ']'\n";

    // Checking: the damaged file wins the exit code over the one to change.
    const auto before = Snapshot(content);
    const FormatRun check = Format(content, true);
    // Two kinds of result meet here: a file to change alone would give 1, but a file that cannot
    // be parsed raises the code to 2.
    EXPECT_EQ(check.code, 2);
    EXPECT_EQ(check.out, "templates/levels/Level01.json\n");
    EXPECT_EQ(check.err, damagedError +
                             "gloop fmt: 1 of 4 file(s) would change (`gloop fmt` rewrites "
                             "them), 1 could not be formatted\n");
    EXPECT_EQ(Snapshot(content), before);

    // Formatting: only the unformatted file is rewritten.
    const FormatRun format = Format(content, false);
    EXPECT_EQ(format.code, 2);
    EXPECT_EQ(format.out, "templates/levels/Level01.json\n");
    EXPECT_EQ(format.err,
              damagedError + "gloop fmt: 1 of 4 file(s) rewritten, 1 could not be formatted\n");
    auto after = Snapshot(content);
    EXPECT_EQ(after["templates/levels/Level01.json"].bytes, kFormatted);
    // A new inode shows that the file was replaced by another one and not overwritten in place.
    EXPECT_NE(after["templates/levels/Level01.json"].inode,
              before.at("templates/levels/Level01.json").inode);
    // With the rewritten file taken out of both snapshots, the rest must match, inodes included.
    // That covers the damaged file.
    after.erase("templates/levels/Level01.json");
    auto others = before;
    others.erase("templates/levels/Level01.json");
    EXPECT_EQ(after, others);
}

TEST_F(FormatCommandTest, FilesAreRewrittenInPathOrderAndThenLeftAlone) {
    content.Write("scenes/Main.json", "[ ]");
    content.Write("assets/levels/Level02.json", "{\"b\":\"ü\"}");
    const FormatRun run = Format(content, false);
    EXPECT_EQ(run.code, 0);
    // The already formatted assets/Zed.json is counted among the five but not named.
    EXPECT_EQ(run.out,
              "assets/levels/Level02.json\nscenes/Main.json\ntemplates/levels/Level01.json\n");
    EXPECT_EQ(run.err, "gloop fmt: 3 of 5 file(s) rewritten\n");
    EXPECT_EQ(content.Read("assets/levels/Level02.json"), kFormattedLater);
    EXPECT_EQ(content.Read("scenes/Main.json"), "[]\n");

    // A second run finds nothing to do and touches nothing.
    const auto formatted = Snapshot(content);
    const FormatRun again = Format(content, false);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(Snapshot(content), formatted);
    // Checking after formatting must find nothing to change, so the formatter accepts its own
    // output.
    EXPECT_EQ(Format(content, true).code, 0);
}

TEST_F(FormatCommandTest, TheBinaryAnswersWithTheSameCodes) {
    using testing_support::RunGloop;
    const std::string dir = content.path().string();
    // Runs the real program, so option parsing and the process's exit code are covered as well.
    const testing_support::GloopRun check = RunGloop({"fmt", "--check", "--content", dir});
    EXPECT_EQ(check.exitCode, 1) << check.err;
    EXPECT_EQ(check.out, "templates/levels/Level01.json\n");
    const testing_support::GloopRun format = RunGloop({"--content", dir, "fmt"});
    EXPECT_EQ(format.exitCode, 0) << format.err;
    EXPECT_EQ(content.Read("templates/levels/Level01.json"), kFormatted);
    EXPECT_EQ(RunGloop({"fmt", "--content", dir, "--check"}).exitCode, 0);
}

}  // namespace
