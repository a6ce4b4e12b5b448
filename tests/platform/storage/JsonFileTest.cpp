/*
 * Exercises writing, reading and setting aside JSON files against real files in a temporary
 * folder. Writes are checked by their boolean answer, by the bytes left on disk and by the list of
 * names in the folder, which exposes any leftover temporary file. Reads are checked by telling a
 * good, a missing and a damaged file apart. The tests for damaged files and failures also capture
 * the log, because a failed write or move must add exactly one error line while a read must add
 * none.
 */
#include "platform/storage/JsonFile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::JsonFile;
using platform::Log;
using storage_test::FileNames;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

// gtest builds a new fixture object for each test, so files made in one test are not in the folder
// of the next.
class JsonFileTest : public ::testing::Test {
  protected:
    // Static state outlives a single test within the process, so it is reset before each body
    // rather than trusted to be clean.
    void SetUp() override { platform::StaticState::ResetAll(); }

    storage_test::TempFolder temp_;
    const fs::path& dir() const { return temp_.path(); }
};

TEST_F(JsonFileTest, WriteAtomicRoundTripsAndLeavesNoTemporaryFile) {
    const fs::path file = dir() / "save.json";
    const json first = {{"a", 1}, {"b", {true, "x"}}};
    const json second = {{"a", 2}};

    ASSERT_TRUE(JsonFile::WriteAtomic(file, first));
    JsonFile::ReadResult read = JsonFile::Read(file);
    ASSERT_TRUE(read.ok()) << read.reason;
    // Compared as parsed values, so the test does not depend on the spacing or layout of the
    // written text.
    EXPECT_EQ(read.json, first);

    // Replacing an existing file goes through the same temporary-and-rename path.
    ASSERT_TRUE(JsonFile::WriteAtomic(file, second));
    read = JsonFile::Read(file);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.json, second);

    // Comparing the whole set of names catches a leftover temporary file whatever it is called.
    EXPECT_EQ(FileNames(dir()), std::set<std::string>{"save.json"});
}

TEST_F(JsonFileTest, WriteAtomicCreatesMissingFolders) {
    // Neither "a" nor "a/b" exists yet, so the write has to make both levels.
    const fs::path file = dir() / "a" / "b" / "save.json";
    ASSERT_TRUE(JsonFile::WriteAtomic(file, json{{"k", 1}}));
    EXPECT_EQ(JsonFile::Read(file).json, (json{{"k", 1}}));
}

TEST_F(JsonFileTest, ReadTellsMissingFromDamaged) {
    // Capturing starts before the first read, so the empty log at the end covers the missing file
    // as well as the damaged ones.
    Log::Capture log;
    EXPECT_TRUE(JsonFile::Read(dir() / "absent.json").missing());

    struct Case {
        const char* what;
        const char* bytes;  // null: make a folder at the path instead
    };
    const Case cases[] = {
        {"garbage text", "not json at all"},
        {"empty file, as a cut-off write leaves it", ""},
        {"truncated object", "{\"k\": {\"level\": 3"},
        {"a folder where the file should be", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives damaged0.json to damaged3.json, so no case meets the file or folder of
        // another.
        const fs::path file = dir() / ("damaged" + std::to_string(n++) + ".json");
        if (c.bytes)
            WriteBytes(file, c.bytes);
        else
            fs::create_directory(file);
        const JsonFile::ReadResult read = JsonFile::Read(file);
        EXPECT_TRUE(read.damaged());
        EXPECT_FALSE(read.reason.empty());
    }
    // Reading reports; deciding what to do about it is the caller's business.
    EXPECT_TRUE(log.lines().empty());
}

// Each case leaves a path that cannot be written; the write must say so.
TEST_F(JsonFileTest, WriteFailureReturnsFalseWithAnErrorLine) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // folder, sets up the obstacle and returns the path to write.
        fs::path (*prepare)(const fs::path& dir);
    };
    const Case cases[] = {
        {"folder cannot be created under a regular file",
         [](const fs::path& d) {
             WriteBytes(d / "blocker", "x");
             return d / "blocker" / "sub" / "save.json";
         }},
        {"a folder stands where the file goes",
         [](const fs::path& d) {
             // The inner folder makes save.json a folder that is not empty, which a plain remove
             // could not clear out of the way.
             fs::create_directories(d / "save.json" / "inside");
             return d / "save.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage_test::TempFolder temp;
        const fs::path file = c.prepare(temp.path());
        // Taken after the obstacle is in place, so the comparison at the end sees only what the
        // write itself changed.
        const std::set<std::string> before = FileNames(temp.path());

        Log::Capture log;
        EXPECT_FALSE(JsonFile::WriteAtomic(file, json{{"k", 1}}));
        // Must be an ASSERT: the next line indexes the first error and would read past the end of
        // an empty list.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
        // No temporary file is left behind and nothing that was there is lost.
        EXPECT_EQ(FileNames(temp.path()), before);
    }
}

TEST_F(JsonFileTest, TextThatCannotBeEncodedFailsTheWriteAndKeepsTheOldFile) {
    const fs::path file = dir() / "save.json";
    ASSERT_TRUE(JsonFile::WriteAtomic(file, json{{"name", "ok"}}));
    const std::string old = ReadBytes(file);

    Log::Capture log;
    // The bytes 0xff and 0xfe never occur in UTF-8, so the value cannot be turned into JSON text.
    // The failure has to come back as false, with the old file still whole.
    EXPECT_FALSE(JsonFile::WriteAtomic(file, json{{"name", "\xff\xfe"}}));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FileNames(dir()), std::set<std::string>{"save.json"});
}

TEST_F(JsonFileTest, TextIsWrittenAsGivenAndAReplacedFileKeepsItsPermissions) {
    const fs::path file = dir() / "level.json";
    // A new file is the writer's own, as saves are.
    ASSERT_TRUE(JsonFile::WriteTextAtomic(file, "{\n  \"a\": [1, 2]\n}\n"));
    EXPECT_EQ(ReadBytes(file), "{\n  \"a\": [1, 2]\n}\n");
    // The mask limits the comparison to the permission bits: 0600 for a new file here, 0644 for
    // the shared one below.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A file someone else made readable (content in a checkout) stays so.
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
    fs::permissions(file, shared);
    ASSERT_TRUE(JsonFile::WriteTextAtomic(file, "[]\n"));
    EXPECT_EQ(ReadBytes(file), "[]\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, shared);
    EXPECT_EQ(FileNames(dir()), std::set<std::string>{"level.json"});
}

TEST_F(JsonFileTest, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const fs::path file = dir() / "save.json";
    ASSERT_TRUE(JsonFile::WriteAtomic(file, json{{"k", 1}}));
    const std::string old = ReadBytes(file);
    // Mode 0500 stops entries from being created or renamed in the folder, although save.json
    // itself stays writable. Read and execute remain because the checks below still list the
    // folder and open the file.
    fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);

    Log::Capture log;
    EXPECT_FALSE(JsonFile::WriteAtomic(file, json{{"k", 2}}));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FileNames(dir()), std::set<std::string>{"save.json"});
}

TEST_F(JsonFileTest, MoveAsideNeverOverwritesAnEarlierOne) {
    const fs::path file = dir() / "save.json";
    const std::string contents[] = {"first", "second", "third"};
    const char* expectedNames[] = {"save.json.damaged", "save.json.damaged.1",
                                   "save.json.damaged.2"};
    // Each round puts a new file at the same path, so the second and third moves find earlier
    // names taken and go on to ".1" and ".2".
    for (int i = 0; i < 3; ++i) {
        WriteBytes(file, contents[i]);
        EXPECT_EQ(JsonFile::MoveAside(file), dir() / expectedNames[i]);
        EXPECT_FALSE(fs::exists(file));
    }
    // Checked only after all the moves, so a later move that overwrote an earlier file would show
    // up here.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(dir() / expectedNames[i]), contents[i]);
}

TEST_F(JsonFileTest, MoveAsideOfAMissingFileFailsWithAnErrorLine) {
    Log::Capture log;
    EXPECT_TRUE(JsonFile::MoveAside(dir() / "absent.json").empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace

namespace {

TEST_F(JsonFileTest, AFileOverTheLimitIsDamagedWithoutBeingRead) {
    const fs::path file = dir() / "big.json";
    // One bracket, 100 spaces and "1]" make 103 bytes: under the limit of 200, over the limit of
    // 50, and valid JSON either way.
    WriteBytes(file, "[" + std::string(100, ' ') + "1]");
    EXPECT_TRUE(JsonFile::Read(file, 200).ok());
    const JsonFile::ReadResult read = JsonFile::Read(file, 50);
    EXPECT_TRUE(read.damaged());
    EXPECT_NE(read.reason.find("103 bytes, more than the 50"), std::string::npos) << read.reason;
    EXPECT_EQ(JsonFile::kMaxSaveBytes, 8u << 20);
}

TEST_F(JsonFileTest, CopyAsideKeepsTheFileAndOneCopyPerDistinctContent) {
    const fs::path file = dir() / "save.json";
    WriteBytes(file, "first");
    EXPECT_EQ(JsonFile::CopyAside(file), dir() / "save.json.damaged");
    // The same bytes again: the copy already made serves.
    EXPECT_EQ(JsonFile::CopyAside(file), dir() / "save.json.damaged");
    WriteBytes(file, "second");
    // The content now differs from the copy under the plain name, so a new copy is made under the
    // next one.
    EXPECT_EQ(JsonFile::CopyAside(file), dir() / "save.json.damaged.1");
    EXPECT_EQ(ReadBytes(file), "second");
    EXPECT_EQ(ReadBytes(dir() / "save.json.damaged"), "first");
    EXPECT_EQ(ReadBytes(dir() / "save.json.damaged.1"), "second");

    Log::Capture log;
    // An empty path is the sign of failure, as with MoveAside.
    EXPECT_TRUE(JsonFile::CopyAside(dir() / "absent.json").empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
