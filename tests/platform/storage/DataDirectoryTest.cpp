#include "platform/storage/DataDirectory.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/StaticState.h"

namespace {

using platform::DataDirectory;

constexpr const char* kVariables[] = {"GLOOP_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Sets the variables a test needs and puts the caller's environment back.
class DataDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::StaticState::ResetAll();
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            SetVariable(kVariables[i], saved_[i]);
        platform::StaticState::ResetAll();
    }

    static void SetVariable(const char* name, const std::optional<std::string>& value) {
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
        DataDirectory::Reset();
        if (c.commandLine) DataDirectory::Set(*c.commandLine);
        SetVariable("GLOOP_DATA_DIR", c.gloopDataDir);
        SetVariable("XDG_DATA_HOME", c.xdgDataHome);
        SetVariable("HOME", c.home);
        EXPECT_EQ(DataDirectory::Path(), std::filesystem::path(c.expected));
    }
}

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
