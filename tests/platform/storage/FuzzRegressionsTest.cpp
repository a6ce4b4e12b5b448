// Every input the fuzzers kept in fuzz/regressions/<target>/ goes through the
// same check as in its fuzz program (fuzz/InputChecks.h), built as the game
// is: no exception may escape and nothing the check promises may break. One
// test per file, so that a crash names its input and spares the others.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/InputChecks.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = GLOOP_FUZZ_REGRESSIONS_DIR;

struct Kept {
    std::string target;  // the fuzz program's name: save, settings, replay, content
    fs::path file;
};

void PrintTo(const Kept& k, std::ostream* os) {
    *os << k.target << "/" << k.file.filename().string();
}

std::vector<Kept> KeptInputs() {
    std::vector<Kept> all;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(kRegressions, ec)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path(), ec))
            if (file.is_regular_file())
                all.push_back({folder.path().filename().string(), file.path()});
    }
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.file < b.file; });
    return all;
}

std::string TestName(const testing::TestParamInfo<Kept>& info) {
    std::string name = info.param.target + "_" + info.param.file.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class FuzzRegressionsTest : public ::testing::TestWithParam<Kept> {
protected:
    void SetUp() override { platform::StaticState::ResetAll(); }

    platform::Log::Capture log_;  // damaged files are logged, as they should be
    storage_test::TempFolder temp_;
};

TEST_P(FuzzRegressionsTest, IsReadWithoutEscapingExceptions) {
    const Kept& kept = GetParam();
    const std::string bytes = fuzz::ReadBytes(kept.file).value_or("");
    std::string fault;
    if (kept.target == "save") {
        EXPECT_NO_THROW(fault = fuzz::CheckSave(temp_.path(), bytes));
    } else if (kept.target == "settings") {
        EXPECT_NO_THROW(fault = fuzz::CheckSettings(temp_.path(), bytes));
    } else if (kept.target == "replay") {
        EXPECT_NO_THROW(fault = fuzz::CheckReplay(temp_.path(), bytes));
    } else if (kept.target == "content") {
        fuzz::ContentCheck check(GLOOP_TEST_CONTENT_DIR);
        const auto input = fuzz::ContentCheck::Split(bytes);
        ASSERT_TRUE(input && check.Knows(input->path))
            << "the first line names no shipped content file";
        EXPECT_NO_THROW(check.Validate(*input));
    } else {
        FAIL() << "no fuzz program is named " << kept.target;
    }
    EXPECT_EQ(fault, "");
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressionsTest, testing::ValuesIn(KeptInputs()), TestName);
// No input kept yet is no failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressionsTest);

// A wrong path would otherwise pass as "nothing kept".
TEST(FuzzRegressionsFolderTest, IsFound) {
    EXPECT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
}

}  // namespace
