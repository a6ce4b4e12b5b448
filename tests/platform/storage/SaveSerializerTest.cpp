#include "platform/storage/SaveSerializer.h"

#include <cctype>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/JsonFile.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::Json;
using platform::Log;
using platform::SaveSerializer;
using storage_test::FileNames;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

struct Progress {
    int level = 0;
    bool done = false;
    std::string name;

    void Describe(platform::Fields& f) { f("level", level)("done", done)("name", name); }
    bool operator==(const Progress&) const = default;
};

void PrintTo(const Progress& p, std::ostream* os) {
    *os << "{level " << p.level << ", done " << p.done << ", name \"" << p.name << "\"}";
}

// Unlike a zero-initialised record, so that "gave the default" can be told
// from "read something empty".
const Progress kDefault{7, true, "authored"};

class SaveSerializerTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::StaticState::ResetAll(); }

    storage_test::TempFolder temp_;
    const fs::path file_ = temp_.path() / "progress.json";
};

TEST_F(SaveSerializerTest, SaveThenLoadRoundTrips) {
    const Progress saved{3, false, "abc"};
    ASSERT_TRUE(SaveSerializer::Save("k", saved, file_));

    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), saved);
    // The file is the keyed record, fields by their described names.
    EXPECT_EQ(platform::JsonFile::Read(file_).json,
              Json::parse(R"({"k": {"level": 3, "done": false, "name": "abc"}})"));
}

TEST_F(SaveSerializerTest, MissingFileGivesTheDefaultAndWritesNothing) {
    Log::Capture log;
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveSerializerTest, MissingKeyGivesTheDefaultAndLeavesTheFileUntouched) {
    const std::string bytes = R"({"other": {"level": 2}})";
    WriteBytes(file_, bytes);

    Log::Capture log;
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    EXPECT_EQ(ReadBytes(file_), bytes);
    EXPECT_EQ(FileNames(temp_.path()), std::set<std::string>{"progress.json"});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveSerializerTest, FieldsMissingFromAnOlderSaveKeepTheDefaults) {
    WriteBytes(file_, R"({"k": {"level": 5}})");
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{5, true, "authored"}));
}

TEST_F(SaveSerializerTest, SaveKeepsOtherKeysAndReplacesItsRecordWhole) {
    WriteBytes(file_, R"({"other": {"anything": [1, 2]}, "k": {"level": 1, "name": "old"}})");

    const Progress saved{4, false, ""};
    ASSERT_TRUE(SaveSerializer::Save("k", saved, file_));

    const Json root = platform::JsonFile::Read(file_).json;
    EXPECT_EQ(root["other"], Json::parse(R"({"anything": [1, 2]})"));
    EXPECT_EQ(root["k"], Json::parse(R"({"level": 4, "done": false, "name": ""})"));
}

TEST_F(SaveSerializerTest, SaveOverADamagedFileMovesItAsideFirst) {
    WriteBytes(file_, "garbage");

    Log::Capture log;
    ASSERT_TRUE(SaveSerializer::Save("k", Progress{2, false, "x"}, file_));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(temp_.path() / "progress.json.damaged"), "garbage");
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{2, false, "x"}));
}

TEST_F(SaveSerializerTest, SaveThatCannotWriteReturnsFalseWithAnErrorLine) {
    WriteBytes(temp_.path() / "blocker", "x");
    const fs::path file = temp_.path() / "blocker" / "data" / "progress.json";

    Log::Capture log;
    EXPECT_FALSE(SaveSerializer::Save("k", Progress{2, false, "x"}, file));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(SaveSerializer::Load("k", file, kDefault), kDefault);
}

struct DamageCase {
    const char* what;
    std::string bytes;
    std::string reasonPart;  // the error line must say what is wrong
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

class SaveSerializerDamagedFileTest : public SaveSerializerTest,
                                      public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SaveSerializerDamagedFileTest, GivesTheDefaultAndKeepsTheBytesAside) {
    const DamageCase& c = GetParam();
    WriteBytes(file_, c.bytes);

    Log::Capture log;
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];

    EXPECT_FALSE(fs::exists(file_));
    const fs::path aside = temp_.path() / "progress.json.damaged";
    EXPECT_EQ(ReadBytes(aside), c.bytes);

    // A second damaged file must not overwrite the first one set aside.
    WriteBytes(file_, "damaged again");
    log.Clear();
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    EXPECT_EQ(ReadBytes(temp_.path() / "progress.json.damaged.1"), "damaged again");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSerializerDamagedFileTest,
    ::testing::Values(DamageCase{"garbage text", "this is not json", "not valid JSON"},
                      DamageCase{"empty file", "", "not valid JSON"},
                      DamageCase{"JSON array", "[1, 2, 3]", "not a JSON object"},
                      DamageCase{"key holding a number", R"({"k": 5})", "not an object"},
                      // The good field read before the bad one must not leak out.
                      DamageCase{"field of the wrong type", R"({"k": {"level": 3, "done": "yes"}})",
                                 "done"},
                      DamageCase{"unknown field", R"({"k": {"level": 1, "levle": 2}})", "levle"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
