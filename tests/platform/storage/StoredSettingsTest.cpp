/*
 * Checks that integer settings changed through static calls reach settings.json without a save
 * call, come back once the in-memory state is dropped, and cope with unusable content. Each test
 * works in a temporary folder of its own and goes in through the store or through raw bytes
 * planted on disk, then looks at the result from either side. The store is shared by the whole
 * process, so the static state is reset before each scenario, and planted files are written before
 * the first lookup.
 */
#include "platform/storage/StoredSettings.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/JsonFile.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::Log;
using platform::StoredSettings;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

class StoredSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::StaticState::ResetAll();
        // Set after the reset, so the folder choice holds whatever the reset clears. Restart keeps
        // the same order.
        platform::DataDirectory::Set(temp_.path());
    }

    // What a new run of the game would see: the cache is gone, only the file is left.
    void Restart() {
        platform::StaticState::ResetAll();
        platform::DataDirectory::Set(temp_.path());
    }

    // Declared before file_, whose initializer calls temp_.path(); members are initialised in
    // declaration order.
    storage_test::TempFolder temp_;
    const fs::path file_ = temp_.path() / "settings.json";
};

TEST_F(StoredSettingsTest, ValuesSurviveARestartWithoutAnExplicitSave) {
    EXPECT_FALSE(StoredSettings::HasKey("tutorial"));
    EXPECT_TRUE(StoredSettings::SetInt("tutorial", 1));
    EXPECT_TRUE(StoredSettings::SetInt("level id", 12));
    // The second write to the same key has to win: -3, not 12, is expected after the restart.
    EXPECT_TRUE(StoredSettings::SetInt("level id", -3));
    ASSERT_EQ(StoredSettings::FilePath(), file_);

    Restart();
    EXPECT_TRUE(StoredSettings::HasKey("tutorial"));
    EXPECT_EQ(StoredSettings::GetInt("tutorial"), 1);
    EXPECT_EQ(StoredSettings::GetInt("level id"), -3);
    EXPECT_FALSE(StoredSettings::HasKey("absent"));
    // Without a fallback argument an absent key reads as 0, so only HasKey can tell it from a
    // stored 0.
    EXPECT_EQ(StoredSettings::GetInt("absent"), 0);
    EXPECT_EQ(StoredSettings::GetInt("absent", 4), 4);
}

TEST_F(StoredSettingsTest, DeletionsSurviveARestart) {
    StoredSettings::SetInt("a", 1);
    StoredSettings::SetInt("b", 2);
    EXPECT_TRUE(StoredSettings::DeleteKey("a"));

    Restart();
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_EQ(StoredSettings::GetInt("b"), 2);
    EXPECT_TRUE(StoredSettings::DeleteAll());

    Restart();
    EXPECT_FALSE(StoredSettings::HasKey("b"));
}

TEST_F(StoredSettingsTest, ReadsTheFileLeftByAnEarlierRun) {
    WriteBytes(file_, R"({"level id": 3, "tutorial": 1})");
    EXPECT_EQ(StoredSettings::GetInt("level id"), 3);
    EXPECT_EQ(StoredSettings::GetInt("tutorial"), 1);
}

TEST_F(StoredSettingsTest, FailedSaveReturnsFalseWithAnErrorLineAndKeepsTheValue) {
    // A regular file sits where a parent folder is needed, so "blocker/gloop" cannot be created
    // and the save has to fail.
    WriteBytes(temp_.path() / "blocker", "x");
    platform::DataDirectory::Set(temp_.path() / "blocker" / "gloop");

    Log::Capture log;
    EXPECT_FALSE(StoredSettings::SetInt("tutorial", 1));
    EXPECT_EQ(log.Errors().size(), 1u);
    // No file could be written, so this value can only come from memory.
    EXPECT_EQ(StoredSettings::GetInt("tutorial"), 1);
}

TEST_F(StoredSettingsTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each content makes the whole file unusable. 10000000000 is above the int maximum of
    // 2147483647, and 1e400 is above the largest double, about 1.8e308. The last case closes all
    // of its 300 arrays, so depth and not syntax is what gets rejected, and its valid "tutorial":
    // 1 is lost as well.
    const Case cases[] = {
        {"garbage text", "tutorial=1"},
        {"JSON array", "[1, 2]"},
        {"text value", R"({"tutorial": "yes"})"},
        {"fraction", R"({"tutorial": 1.5})"},
        {"beyond the int range", R"({"tutorial": 10000000000})"},
        {"beyond a double", R"({"tutorial": 1e400})"},
        {"nested too deep", R"({"tutorial": 1, "x": )" + std::string(300, '[') + std::string(300, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case, so an aside file from the previous case cannot satisfy the checks of
        // the next one.
        storage_test::TempFolder temp;
        platform::StaticState::ResetAll();
        platform::DataDirectory::Set(temp.path());
        const fs::path file = temp.path() / "settings.json";
        const fs::path aside = temp.path() / "settings.json.damaged";
        WriteBytes(file, c.bytes);

        Log::Capture log;
        // The first lookup loads the file, so the log capture has to be open before it.
        EXPECT_FALSE(StoredSettings::HasKey("tutorial"));
        const std::vector<std::string> errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(aside), c.bytes);

        // Writing afterwards starts a fresh file and leaves the old bytes alone.
        EXPECT_TRUE(StoredSettings::SetInt("tutorial", 2));
        // Reads the disk directly, because GetInt could answer from memory even if the write had
        // gone wrong.
        EXPECT_EQ(platform::JsonFile::Read(file).json, (nlohmann::json{{"tutorial", 2}}));
        EXPECT_EQ(ReadBytes(aside), c.bytes);
    }
}

// One value that cannot be used costs only its own key.
TEST_F(StoredSettingsTest, AValueThatCannotBeUsedIsLeftOutAndTheOthersKept) {
    storage_test::TempFolder temp;
    platform::StaticState::ResetAll();
    platform::DataDirectory::Set(temp.path());
    const fs::path file = temp.path() / "settings.json";
    // 2147483648 is one more than the largest 32-bit int and "on" is text, which leaves "level id"
    // as the only usable entry.
    const std::string bytes = R"({"tutorial": 2147483648, "level id": 3, "sound": "on"})";
    WriteBytes(file, bytes);

    Log::Capture log;
    EXPECT_FALSE(StoredSettings::HasKey("tutorial"));
    EXPECT_FALSE(StoredSettings::HasKey("sound"));
    EXPECT_EQ(StoredSettings::GetInt("level id"), 3);
    const std::vector<std::string> errors = log.Errors();
    // Both rejected keys share a single error line, which is why the two searches below look in
    // errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"tutorial\": 2147483648 is out of range"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"sound\""), std::string::npos) << errors[0];
    // The aside file is a copy here: the same bytes are also still in settings.json.
    EXPECT_EQ(ReadBytes(temp.path() / "settings.json.damaged"), bytes);
    EXPECT_EQ(ReadBytes(file), bytes) << "nothing is rewritten before a change";

    EXPECT_TRUE(StoredSettings::SetInt("tutorial", 1));
    // The first change writes out just the usable entries plus the new one, so "sound" now remains
    // only in the aside copy.
    EXPECT_EQ(platform::JsonFile::Read(file).json, (nlohmann::json{{"level id", 3}, {"tutorial", 1}}));
}

}  // namespace
