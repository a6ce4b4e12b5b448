/*
 * Checks that records survive in JSON files, and under which names. A record is saved under a key:
 * the file's name joins a type name and that key, and inside the file the record sits under the
 * key again. Load takes the same key and a record to fall back on when nothing is stored. The
 * tests work in a temporary folder, and a restart is played by resetting the static state while
 * the files stay, so values read afterwards must come from disk.
 */
#include "persistence/ObjectSaver.h"

#include <gtest/gtest.h>

#include "persistence/Data.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/JsonFile.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using data::ObjectSaver;
using storage_test::FileNames;
using storage_test::WriteBytes;

// Stands in for the store's record, which is saved in a file named after data::Data.
struct StoreRecord {
    // Becomes the first part of the file's name when StoreRecord itself is given as the type.
    static constexpr std::string_view kRecordTypeName = "store.StoreData";
    int idSelectedProduct = 0;

    // The name given here is the field's name in the stored JSON.
    void Describe(platform::Fields& f) { f("idSelectedProduct", idSelectedProduct); }
};

class ObjectSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The state is cleared first and the data directory set after it. Restart can reuse the
        // same two steps because the temporary folder is a member and outlives them.
        platform::StaticState::ResetAll();
        platform::DataDirectory::Set(temp_.path());
    }
    void Restart() { SetUp(); }

    // Must be declared before saveDir_: members are initialised in order of declaration, and
    // saveDir_ is built from this path.
    storage_test::TempFolder temp_;
    const fs::path saveDir_ = temp_.path() / "data";
};

TEST_F(ObjectSaverTest, AskingForThePathCreatesTheSaveFolder) {
    ASSERT_FALSE(fs::exists(saveDir_));
    EXPECT_EQ(ObjectSaver::GetSavingPathDirectory(), temp_.path().string() + "/data/");
    EXPECT_TRUE(fs::is_directory(saveDir_));

    // Removing the folder, which is still empty, shows that it is created again on a later request
    // and not just on the first.
    fs::remove(saveDir_);
    ObjectSaver::GetSavingPathFile<data::Data>("LevelsData.json");
    EXPECT_TRUE(fs::is_directory(saveDir_));
}

TEST_F(ObjectSaverTest, FileNamesAreTypeNameThenKeyThenJson) {
    const std::string dir = temp_.path().string() + "/data/";
    // Type name and key are joined without a separator and ".json" is added after them. The key
    // brings a ".json" of its own, hence the doubled ending.
    EXPECT_EQ(ObjectSaver::GetSavingPathFile<data::Data>("LevelsData.json"),
              dir + "data.DataLevelsData.json.json");
    EXPECT_EQ(ObjectSaver::GetSavingPathFile<StoreRecord>("Store0.json"),
              dir + "store.StoreDataStore0.json.json");
}

TEST_F(ObjectSaverTest, LevelProgressIsRestoredAfterARestart) {
    // First run: nothing stored, the authored values stay and no file appears.
    const data::Data authored;
    // Load returns the record passed in and writes nothing, so reading alone leaves the folder
    // empty.
    const data::Data loaded = ObjectSaver::Load("LevelsData.json", authored);
    EXPECT_EQ(loaded.idLevel, authored.idLevel);
    EXPECT_EQ(loaded.playerLevel, authored.playerLevel);
    EXPECT_TRUE(FileNames(saveDir_).empty());

    ASSERT_TRUE(ObjectSaver::Save("LevelsData.json", data::Data{4, 5, true}));
    EXPECT_EQ(FileNames(saveDir_), std::set<std::string>{"data.DataLevelsData.json.json"});
    const auto stored = platform::JsonFile::Read(saveDir_ / "data.DataLevelsData.json.json").json;
    EXPECT_TRUE(stored.contains("LevelsData.json"));

    Restart();
    const data::Data restored = ObjectSaver::Load("LevelsData.json", authored);
    EXPECT_EQ(restored.idLevel, 4);
    EXPECT_EQ(restored.playerLevel, 5);
    EXPECT_TRUE(restored.randomLevels);
}

// Files written by earlier builds must keep loading: names of file, key and fields.
TEST_F(ObjectSaverTest, ReadsAStoredLevelProgressFile) {
    // Written as raw text and not through Save, so a rename made in both writing and reading still
    // fails here.
    WriteBytes(saveDir_ / "data.DataLevelsData.json.json",
               R"({"LevelsData.json": {"idLevel": 3, "playerLevel": 9, "randomLevels": true}})");
    const data::Data loaded = ObjectSaver::Load("LevelsData.json", data::Data{});
    EXPECT_EQ(loaded.idLevel, 3);
    EXPECT_EQ(loaded.playerLevel, 9);
    EXPECT_TRUE(loaded.randomLevels);
}

TEST_F(ObjectSaverTest, EachStoreWritesItsOwnFileNamedAfterDataData) {
    // The explicit type names the file while the record's own type gives the contents. As both
    // stores share the name data.Data, the key is what keeps their files apart, and Load must be
    // given the same explicit type to find them.
    ASSERT_TRUE(ObjectSaver::Save<data::Data>("Store0.json", StoreRecord{1}));
    ASSERT_TRUE(ObjectSaver::Save<data::Data>("Store1.json", StoreRecord{2}));
    EXPECT_EQ(FileNames(saveDir_),
              (std::set<std::string>{"data.DataStore0.json.json", "data.DataStore1.json.json"}));

    Restart();
    const StoreRecord store0 = ObjectSaver::Load<data::Data>("Store0.json", StoreRecord{});
    const StoreRecord store1 = ObjectSaver::Load<data::Data>("Store1.json", StoreRecord{});
    EXPECT_EQ(store0.idSelectedProduct, 1);
    EXPECT_EQ(store1.idSelectedProduct, 2);
}

}  // namespace
