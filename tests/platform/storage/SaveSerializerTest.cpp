/*
 * Checks how records are saved under a key in a JSON file and loaded back with a default to fall
 * back on. A record lists its fields in Describe, and those names become the keys in the file.
 * Loading falls back at three levels: the whole default when the file or key is missing or the
 * file is unusable, single default fields when only those cannot be used, and otherwise the stored
 * values. Damaged bytes must survive in a ".damaged" file beside the original, with one error
 * line. Saving merges into what the file already holds, so other keys and unknown fields stay.
 */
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
using namespace std::string_literals;

// The record most tests use: a number, a flag and a text, so that each kind of field is covered.
struct Progress {
    int level = 0;
    bool done = false;
    std::string name;

    // The calls chain, one per field. Each pairs the key in the file with the member it stands
    // for, so changing a string here changes the file format.
    void Describe(platform::Fields& f) { f("level", level)("done", done)("name", name); }
    // Defaulted, so a field added later takes part in the comparisons by itself.
    bool operator==(const Progress&) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to show a readable record when a
// comparison fails.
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
    // Initialised from temp_, so it must stay declared after it: members are built in the order of
    // declaration.
    const fs::path file_ = temp_.path() / "progress.json";
};

TEST_F(SaveSerializerTest, SaveThenLoadRoundTrips) {
    // Differs from kDefault in every field, so a load that fell back on the default for one of
    // them would fail the test.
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
    // A missing file is an ordinary first start and leaves no line of any level in the log.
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
    // The level comes from the file; the other two come from the default passed to Load, not from
    // the initialisers in Progress.
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{5, true, "authored"}));
}

TEST_F(SaveSerializerTest, SaveKeepsOtherKeysAndWritesEveryFieldOfItsRecord) {
    WriteBytes(file_, R"({"other": {"anything": [1, 2]}, "k": {"level": 1, "name": "old"}})");

    // False and the empty text are the values a writer might be tempted to leave out. Both must be
    // written: "done" is added to the stored record and the empty name replaces "old".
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
    // The save succeeds, yet the damage found on the way is still reported once.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(temp_.path() / "progress.json.damaged"), "garbage");
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{2, false, "x"}));
}

TEST_F(SaveSerializerTest, SaveThatCannotWriteReturnsFalseWithAnErrorLine) {
    WriteBytes(temp_.path() / "blocker", "x");
    // "blocker" is a regular file, so the "data" folder cannot be made below it.
    const fs::path file = temp_.path() / "blocker" / "data" / "progress.json";

    Log::Capture log;
    EXPECT_FALSE(SaveSerializer::Save("k", Progress{2, false, "x"}, file));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(SaveSerializer::Load("k", file, kDefault), kDefault);
}

// The description also becomes the test's name, so two cases must not end up equal once their
// punctuation is replaced. The bytes are a std::string because one case contains a NUL.
struct DamageCase {
    const char* what;
    std::string bytes;
    std::string reasonPart;  // the error line must say what is wrong
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

// Builds valid JSON whose depth is one more than the argument, as the root object counts too:
// Nested(2) puts [[]] under "other" and is three levels deep. The record under "k" is sound, so
// only the depth can be the reason for a refusal.
std::string Nested(int depth) {
    return R"({"k": {"level": 1}, "other": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Takes the parameter through WithParamInterface because SaveSerializerTest already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class SaveSerializerDamagedFileTest : public SaveSerializerTest,
                                      public ::testing::WithParamInterface<DamageCase> {};

// A file that cannot be used at all is moved aside whole.
TEST_P(SaveSerializerDamagedFileTest, GivesTheDefaultAndKeepsTheBytesAside) {
    const DamageCase& c = GetParam();
    WriteBytes(file_, c.bytes);

    Log::Capture log;
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The line must name both the file and the reason, so that a report can be understood from the
    // log alone.
    EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];

    EXPECT_FALSE(fs::exists(file_));
    const fs::path aside = temp_.path() / "progress.json.damaged";
    EXPECT_EQ(ReadBytes(aside), c.bytes);

    // A second damaged file must not overwrite the first one set aside.
    WriteBytes(file_, "damaged again");
    // Cleared so that the count below covers only the second damaged file.
    log.Clear();
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), kDefault);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    EXPECT_EQ(ReadBytes(temp_.path() / "progress.json.damaged.1"), "damaged again");

    // And the next save writes a good file.
    ASSERT_TRUE(SaveSerializer::Save("k", Progress{2, false, "x"}, file_));
    // Drops the error from the second damaged file; whatever is logged after this comes from
    // loading the newly saved one.
    log.Clear();
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{2, false, "x"}));
    EXPECT_TRUE(log.Errors().empty());
}

// Each case pairs unusable bytes with a part of the expected error. The NUL case needs the s
// suffix, as a plain literal would be cut at the NUL. 1e400 lies beyond the largest double, about
// 1.8e308. Nested(256) is 257 levels deep with its root object, one more than allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSerializerDamagedFileTest,
    ::testing::Values(DamageCase{"garbage text", "this is not json", "not valid JSON"},
                      DamageCase{"empty file", "", "not valid JSON"},
                      DamageCase{"JSON array", "[1, 2, 3]", "not a JSON object"},
                      DamageCase{"truncated", R"({"k": {"level": 3, "do)", "not valid JSON"},
                      DamageCase{"invalid UTF-8", "{\"k\": {\"name\": \"\xff\xfe\"}}", "not valid JSON"},
                      DamageCase{"NUL byte", "{\"k\": {\"level\": 1\0}}"s, "not valid JSON"},
                      // Beyond a double: the parser's own range error, not a crash.
                      DamageCase{"number beyond a double", R"({"k": {"level": 1e400}})", "number"},
                      DamageCase{"negative number beyond a double", R"({"k": {"level": -1e400}})", "number"},
                      DamageCase{"10,000-digit number", R"({"k": {"level": )" + std::string(10000, '9') + "}}",
                                 "number"},
                      // Written back recursively at the next save: refused at load.
                      DamageCase{"nested 100,000 deep", Nested(100000), "nested deeper than 256"},
                      DamageCase{"nested just too deep", Nested(256), "nested deeper than 256"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so "JSON array"
        // becomes "JSON_array".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(SaveSerializerTest, NestingUpToTheLimitLoadsAndSavesBack) {
    // 255 brackets under "other" plus the root object: 256 levels in all.
    WriteBytes(file_, Nested(255));
    Log::Capture log;
    // Level 1 is the value Nested writes; the other fields are not in its record and keep the
    // default.
    EXPECT_EQ(SaveSerializer::Load("k", file_, kDefault), (Progress{1, true, "authored"}));
    ASSERT_TRUE(SaveSerializer::Save("k", Progress{2, false, ""}, file_));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A record that is readable but not whole: the fields that can be used are
// taken, the others keep the default's values, the file stays (its other
// keys are fine) and its bytes are copied aside before any save.
TEST_F(SaveSerializerTest, FieldsThatCannotBeUsedKeepTheDefaultAndTheBytesAreKept) {
    // An empty reasonPart marks a record that is usable throughout: no error is expected and no
    // copy is made.
    struct Case {
        const char* what;
        std::string record;  // under "k"
        Progress loaded;
        std::string reasonPart;
    };
    // Int ends at 2147483647, so 2147483648 is the first value too large and -2147483649 the first
    // too small. 1e10 and 1e19 are whole but out of range, and 1e19 is also beyond int64 (about
    // 9.2e18), where converting the double to an integer first would be undefined. In the cases
    // with a good "name", that field must still be taken although the level is refused.
    const Case cases[] = {
        {"record not an object", "5", kDefault, "not a record"},
        {"text for a number", R"({"level": "three", "name": "x"})", {7, true, "x"}, "level: expected a whole number"},
        {"number for a flag", R"({"level": 3, "done": 1})", {3, true, "authored"}, "done"},
        // Whole numbers outside the field's range never wrap.
        {"just past int", R"({"level": 2147483648, "name": "x"})", {7, true, "x"}, "2147483648 is out of range"},
        {"just below int", R"({"level": -2147483649})", kDefault, "out of range"},
        {"1e10", R"({"level": 1e10})", kDefault, "out of range"},
        {"whole float beyond int64", R"({"level": 1e19})", kDefault, "out of range"},
        {"fraction", R"({"level": 2.5})", kDefault, "expected a whole number"},
        // The limits themselves are fine, also written as floats.
        {"int max", R"({"level": 2147483647})", {2147483647, true, "authored"}, ""},
        {"int min as a float", R"({"level": -2147483648.0})", {-2147483647 - 1, true, "authored"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage_test::TempFolder temp;
        const fs::path file = temp.path() / "progress.json";
        // The record is pasted in as raw JSON, so "5" gives {"other": {"level": 1}, "k": 5}: a
        // sound file with one bad record.
        const std::string bytes = R"({"other": {"level": 1}, "k": )" + c.record + "}";
        WriteBytes(file, bytes);

        Log::Capture log;
        EXPECT_EQ(SaveSerializer::Load("k", file, kDefault), c.loaded);
        EXPECT_EQ(ReadBytes(file), bytes) << "the file stays for its other keys";
        if (c.reasonPart.empty()) {
            EXPECT_TRUE(log.Errors().empty());
            EXPECT_EQ(FileNames(temp.path()), std::set<std::string>{"progress.json"});
            // Nothing was set aside, so the checks on the copy and on mending the record do not
            // apply.
            continue;
        }
        const std::vector<std::string> errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(temp.path() / "progress.json.damaged"), bytes);

        // Another start before any save keeps no second copy of the same bytes.
        EXPECT_EQ(SaveSerializer::Load("k", file, kDefault), c.loaded);
        EXPECT_EQ(FileNames(temp.path()), (std::set<std::string>{"progress.json", "progress.json.damaged"}));

        // The next save mends the record and keeps the other key.
        ASSERT_TRUE(SaveSerializer::Save("k", c.loaded, file));
        const Json root = platform::JsonFile::Read(file).json;
        EXPECT_EQ(root["other"], Json::parse(R"({"level": 1})"));
        log.Clear();
        // After the save the same values load without an error, which shows that the bad fields
        // were replaced in the file.
        EXPECT_EQ(SaveSerializer::Load("k", file, kDefault), c.loaded);
        EXPECT_TRUE(log.Errors().empty());
    }
}

// Serves as the nested record inside Profile; its volume of 5 differs from the 2 in the file
// below.
struct Settings {
    int volume = 5;
    void Describe(platform::Fields& f) { f("volume", volume); }
    bool operator==(const Settings&) const = default;
};

struct Profile {
    int coins = 0;
    Settings settings;
    // A member with its own Describe is passed like any plain field and becomes an object inside
    // the object.
    void Describe(platform::Fields& f) { f("coins", coins)("settings", settings); }
    bool operator==(const Profile&) const = default;
};

// A save written by a later build holds fields this one does not know: they
// are read past, and kept when this build saves the record again.
TEST_F(SaveSerializerTest, FieldsOfALaterBuildAreReadPastAndKeptOnSave) {
    const std::string bytes =
        R"({"k": {"coins": 7, "gems": 3, "settings": {"volume": 2, "music": true}, "skins": [1, 2]}})";
    WriteBytes(file_, bytes);

    Log::Capture log;
    const Profile loaded = SaveSerializer::Load("k", file_, Profile{});
    // Coins and volume both differ from the defaults of 0 and 5, so unknown fields beside them did
    // not stop either from being read.
    EXPECT_EQ(loaded, (Profile{7, {2}}));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(FileNames(temp_.path()), std::set<std::string>{"progress.json"});

    // Profile has no place for "gems", "skins" or "music", so they can only survive by being kept
    // from the file. "music" shows that this holds inside the nested record too, not just at the
    // top.
    ASSERT_TRUE(SaveSerializer::Save("k", Profile{8, {4}}, file_));
    EXPECT_EQ(platform::JsonFile::Read(file_).json,
              Json::parse(R"({"k": {"coins": 8, "gems": 3, "settings": {"volume": 4, "music": true},
                                    "skins": [1, 2]}})"));
}

}  // namespace
