/*
 * Checks where the data folder is taken from and which leftover files are cleared out of it. The
 * answer depends on state shared by the whole process: a path set by hand and three environment
 * variables. The fixture therefore saves the variables and resets the static state before each
 * test, and undoes both afterwards. Within a test the order is to reset or set the path, set the
 * variables, and only then ask for the folder.
 */
#include "platform/storage/DataDirectory.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/StaticState.h"
#include "platform/storage/TempFolder.h"

namespace {

using platform::DataDirectory;

// The position in this list ties each name to its saved value, so saving and restoring must both
// walk it in the same order.
constexpr const char* kVariables[] = {"GLOOP_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Sets the variables a test needs and puts the caller's environment back.
class DataDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::StaticState::ResetAll();
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // Copies the text, since getenv's pointer may not survive a later setenv. An unset
            // variable is kept apart from an empty one, so that it is unset again afterwards.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            SetVariable(kVariables[i], saved_[i]);
        platform::StaticState::ResetAll();
    }

    static void SetVariable(const char* name, const std::optional<std::string>& value) {
        // No value means the variable is removed, while an empty string sets it to empty. The
        // resolution cases need both.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

  private:
    std::vector<std::optional<std::string>> saved_;
};

struct ResolutionCase {
    const char* what;
    std::optional<std::string> commandLine, gloopDataDir, xdgDataHome, home;
    std::string expected;
};

TEST_F(DataDirectoryTest, ResolvesInOrderCommandLineEnvironmentXdgHome) {
    const ResolutionCase cases[] = {
        {"command line wins", "/cli", "/gloop", "/xdg", "/home/p", "/cli"},
        {"then GLOOP_DATA_DIR", std::nullopt, "/gloop", "/xdg", "/home/p", "/gloop"},
        {"then the XDG data home", std::nullopt, std::nullopt, "/xdg", "/home/p", "/xdg/gloop"},
        {"then the home folder", std::nullopt, std::nullopt, std::nullopt, "/home/p",
         "/home/p/.local/share/gloop"},
        {"empty variables count as unset", std::nullopt, "", "", "/home/p",
         "/home/p/.local/share/gloop"},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the path of the case before. Otherwise "/cli" from the first case would win in
        // all the others.
        DataDirectory::Reset();
        if (c.commandLine) DataDirectory::Set(*c.commandLine);
        SetVariable("GLOOP_DATA_DIR", c.gloopDataDir);
        SetVariable("XDG_DATA_HOME", c.xdgDataHome);
        SetVariable("HOME", c.home);
        EXPECT_EQ(DataDirectory::Path(), std::filesystem::path(c.expected));
    }
}

// The variable gives the lookup something to fall back on, so a forgotten path shows as "/gloop"
// and a remembered one as "/cli".
TEST_F(DataDirectoryTest, ResetForgetsTheCommandLinePath) {
    SetVariable("GLOOP_DATA_DIR", "/gloop");

    DataDirectory::Set("/cli");
    DataDirectory::Reset();
    EXPECT_EQ(DataDirectory::Path(), std::filesystem::path("/gloop"));

    // The per-test reset must clear it too, or one test's folder leaks into the next.
    DataDirectory::Set("/cli");
    platform::StaticState::ResetAll();
    EXPECT_EQ(DataDirectory::Path(), std::filesystem::path("/gloop"));
}

}  // namespace

namespace {

// Interrupted saves leave "<name>.tmp.XXXXXX" behind; a run removes those
// nobody has touched for a while, and nothing else.
TEST_F(DataDirectoryTest, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
    namespace fs = std::filesystem;
    storage_test::TempFolder temp;
    DataDirectory::Set(temp.path());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Case {
        const char* file;
        bool stale;   // untouched for five minutes
        bool removed;
    };
    // A name goes only if it ends in ".tmp." and six characters, is old enough, and lies in the
    // data folder itself or in "data". So "notes.tmp.txt" with three characters and
    // "x.tmp.toolong7" with eight stay, as does a well-formed name under "deeper".
    const Case cases[] = {
        {"settings.json.tmp.a1B2c3", true, true},
        {"data/data.DataLevelsData.json.json.tmp.XyZ789", true, true},
        // A save in flight right now (another process) is left alone.
        {"data/data.DataLevelsData.json.json.tmp.fresh1", false, false},
        // Not the temporary files of a save.
        {"data/data.DataLevelsData.json.json", true, false},
        {"data/notes.tmp.txt", true, false},
        {"data/x.tmp.toolong7", true, false},
        {"gloop.log", true, false},
        {"deeper/settings.json.tmp.a1B2c3", true, false},
    };
    for (const Case& c : cases) {
        storage_test::WriteBytes(temp.path() / c.file, "x");
        // Must follow the write, which would stamp the file with the present time again.
        if (c.stale) fs::last_write_time(temp.path() / c.file, old);
    }
    // All the files lie there together for a single sweep, and the count must match the two cases
    // marked as removed. The loop below then shows that they were the right two.
    EXPECT_EQ(DataDirectory::RemoveStaleTemporaryFiles(), 2);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(temp.path() / c.file), !c.removed) << c.file;
}

}  // namespace
