// Every save that lands asks for one write-back of the data directory, a
// failed one asks for none, and write-backs run one at a time.

#include "platform/storage/StorageSync.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/JsonFile.h"
#include "platform/storage/SaveSerializer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::JsonFile;
using platform::Log;
using platform::SaveSerializer;
using platform::StorageSync;
using platform::StoredSettings;
using storage_test::WriteBytes;

// The smallest record that can be saved; it needs no comparison because these tests never load it
// back.
struct Coins {
    int coins = 0;
    void Describe(platform::Fields& f) { f("coins", coins); }
};

class StorageSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::StaticState::ResetAll();
        // Comes after the reset, so that resetting static state cannot undo it. Without it the
        // settings tests would not be working in the temporary folder.
        platform::DataDirectory::Set(temp_.path());
    }

    storage_test::TempFolder temp_;
    // This and blocked_ are built from temp_ and so must be declared after it.
    const fs::path save_ = temp_.path() / "progress.json";
    // A folder that cannot be made: its parent is a file (binds root too).
    const fs::path blocked_ = temp_.path() / "file" / "data";
};

TEST_F(StorageSyncTest, EverySavePathAsksOnceAfterItLanded) {
    // Both functions get the path of the save file; cases about stored settings ignore it, since
    // settings find their file through the data directory. An empty "before" means there is no
    // scene to set.
    struct Case {
        const char* name;
        std::function<void(const fs::path& save)> before;  // sets the scene, not counted
        std::function<bool(const fs::path& save)> save;
    };
    const Case cases[] = {
        {"a JSON file written whole",
         {},
         [](const fs::path& f) {
             return JsonFile::WriteAtomic(f, {{"k", 1}});
         }},
        // The save serialiser: a new file, one with other keys, a damaged one
        // moved aside first.
        {"a record into a new file",
         {},
         [](const fs::path& f) { return SaveSerializer::Save("progress", Coins{3}, f); }},
        {"a record next to another",
         [](const fs::path& f) { SaveSerializer::Save("other", Coins{1}, f); },
         [](const fs::path& f) { return SaveSerializer::Save("progress", Coins{3}, f); }},
        {"a record over a damaged file", [](const fs::path& f) { WriteBytes(f, "{ not json"); },
         [](const fs::path& f) { return SaveSerializer::Save("progress", Coins{3}, f); }},
        // Stored settings: every change saves.
        {"a setting set", {}, [](const fs::path&) { return StoredSettings::SetInt("coins", 5); }},
        {"a setting deleted", [](const fs::path&) { StoredSettings::SetInt("coins", 5); },
         [](const fs::path&) { return StoredSettings::DeleteKey("coins"); }},
        {"all settings deleted", [](const fs::path&) { StoredSettings::SetInt("coins", 5); },
         [](const fs::path&) { return StoredSettings::DeleteAll(); }},
        {"settings saved", {}, [](const fs::path&) { return StoredSettings::Save(); }},
        {"settings over a damaged file",
         [](const fs::path&) { WriteBytes(StoredSettings::FilePath(), "[1"); },
         [](const fs::path&) { return StoredSettings::SetInt("coins", 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_test::TempFolder folder;
        // The loop repeats the work of SetUp, because all cases share one test: each needs its own
        // folder and must not see settings or counts from the case before.
        platform::StaticState::ResetAll();
        platform::DataDirectory::Set(folder.path());
        const fs::path save = folder.path() / "progress.json";
        Log::Capture log;  // the damaged files' lines
        if (c.before) c.before(save);
        // Read after the scene is set, because a scene may itself save. With "a record next to
        // another" the first record already asks once, so only the difference shows what the
        // tested save did.
        const int before = StorageSync::persistRequests();
        EXPECT_TRUE(c.save(save));
        EXPECT_EQ(StorageSync::persistRequests() - before, 1);
    }
}

TEST_F(StorageSyncTest, AFailedSaveAsksForNothing) {
    // Puts a regular file at the parent of blocked_, which is what makes that folder impossible to
    // create.
    WriteBytes(temp_.path() / "file", "a file where a folder should be");
    struct Case {
        const char* name;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"a folder that cannot be made",
         [&] {
             return JsonFile::WriteAtomic(blocked_ / "save.json", {{"k", 1}});
         }},
        {"text that cannot be encoded",
         [&] {
             return JsonFile::WriteAtomic(save_, {{"name", "\xff\xfe"}});
         }},
        {"a record into a folder that cannot be made",
         [&] { return SaveSerializer::Save("progress", Coins{3}, blocked_ / "save.json"); }},
        {"a setting in a data directory that cannot be made",
         [&] {
             // Stays in force for the rest of the test, as nothing sets the directory back. A case
             // added after this one that relies on the data directory would fail because of it.
             platform::DataDirectory::Set(blocked_);
             return StoredSettings::SetInt("coins", 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Capture log;
        EXPECT_FALSE(c.save());
        EXPECT_FALSE(log.Errors().empty());
        // No case resets the count, so zero here means that neither this case nor an earlier one
        // asked.
        EXPECT_EQ(StorageSync::persistRequests(), 0);
    }
}

TEST_F(StorageSyncTest, OnTheDesktopNothingIsWrittenBackAndTheFolderIsThereAtOnce) {
    EXPECT_TRUE(StorageSync::mounted());
    EXPECT_TRUE(JsonFile::WriteAtomic(save_, {{"k", 1}}));
    EXPECT_EQ(StorageSync::persistRequests(), 1);
    // The request is counted, but no write-back starts, as no start function has been set in this
    // test.
    EXPECT_EQ(StorageSync::writeBacksStarted(), 0);
    EXPECT_FALSE(StorageSync::writingBack());

    int calls = 0;
    bool answer = false;
    // The checks straight after the call rely on the callback having run before it returns. The
    // two missing levels of the path must be made on the way.
    StorageSync::MountBrowserStorage(temp_.path() / "new" / "data", [&](bool ok) {
        ++calls;
        answer = ok;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(fs::is_directory(temp_.path() / "new" / "data"));
    EXPECT_TRUE(StorageSync::mounted());
}

// A write-back that takes time, finished by the test.
class WriteBackQueueTest : public StorageSyncTest {
protected:
    void SetUp() override {
        StorageSyncTest::SetUp();
        // Set after the base SetUp, whose reset could otherwise drop it. The function only counts
        // and never reports an end, so a write-back stays running until the test calls Finished.
        StorageSync::SetStart([this] { ++starts; });
    }
    int starts = 0;
};

TEST_F(WriteBackQueueTest, ARequestWhileOneRunsIsDoneOnceAfterIt) {
    StorageSync::Persist();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(StorageSync::writingBack());

    // Saves landing meanwhile: one more write-back covers them all.
    StorageSync::Persist();
    StorageSync::Persist();
    EXPECT_EQ(starts, 1);
    // The end of the first write-back starts the waiting one at once, so the queue is busy again
    // without another call to Persist.
    StorageSync::Finished(true);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(StorageSync::writingBack());

    StorageSync::Finished(true);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(StorageSync::writingBack());
    // Three requests but two write-backs: the first ran alone and the other two shared the second.
    EXPECT_EQ(StorageSync::persistRequests(), 3);
    EXPECT_EQ(StorageSync::writeBacksStarted(), 2);

    // A late or doubled answer starts nothing.
    StorageSync::Finished(true);
    EXPECT_EQ(starts, 2);
}

TEST_F(WriteBackQueueTest, AFailedWriteBackIsLoggedAndTheNextSaveTriesAgain) {
    Log::Capture log;
    EXPECT_TRUE(JsonFile::WriteAtomic(save_, {{"k", 1}}));
    // The test never calls Persist here; the write that landed did, which ties the queue to real
    // saves.
    EXPECT_EQ(starts, 1);
    StorageSync::Finished(false);
    // With nothing waiting, a failure leaves the queue idle instead of retrying by itself.
    EXPECT_FALSE(StorageSync::writingBack());
    EXPECT_EQ(log.Errors().size(), 1u);

    EXPECT_TRUE(JsonFile::WriteAtomic(save_, {{"k", 2}}));
    // Exactly two: one for each save and none for the failure between them.
    EXPECT_EQ(starts, 2);
}

}  // namespace
