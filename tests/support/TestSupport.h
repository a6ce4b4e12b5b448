#pragma once
// Shared fixtures: clean statics, temporary folders, a small content folder
// written by the test, and a headless runtime over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace testing_support {

// A fresh folder under the system temp folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative`, creating folders.
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// The project settings every test content folder starts with.
std::string MinimalProjectJson();

// Each test starts with clean statics and a captured log.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { platform::StaticState::ResetAll(); }
    platform::Log::Capture log;
};

// A content folder written by the test plus a headless runtime over it.
// Write files with `content.Write(...)` before calling StartRuntime.
class RuntimeTest : public EngineTest {
protected:
    RuntimeTest();
    ~RuntimeTest() override;
    // Creates the runtime; loads `scene` unless it is empty.
    platform::Runtime& StartRuntime(const std::string& scene = "");
    // A runtime over the shipped content folder.
    platform::Runtime& StartShippedRuntime(const std::string& scene = "");
    void StopRuntime();
    platform::Runtime& runtime() { return *runtime_; }

    TempDir content;
    TempDir data;

private:
    std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace testing_support
