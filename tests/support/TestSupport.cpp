/*
 * Gives each test its own folders on disk and a runtime over them. RuntimeTest writes the project
 * settings on construction, the test adds its files, and StartRuntime then loads from that folder.
 * Saves go to a second folder, also when the shipped content is played.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter the folders within one
    // process.
    path_ = fs::temp_directory_path() /
            ("gloop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so leftovers under the same name are cleared.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have made the folder read-only, which would block the removal. The error code
    // keeps the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::Read(const std::string& relative) const {
    // A missing file reads as an empty string; Exists tells the two apart.
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& relative) const { return fs::exists(path_ / relative); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    // A final line end adds no empty line: "a\nb\n" gives two lines, and an empty text none.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string MinimalProjectJson() {
    return R"({
  "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "Walls", "Balls", "Body",
             "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
  "tags": ["Untagged", "Player", "Finish", "Walls", "Balls"],
  "firstScene": "Main"
})";
}

RuntimeTest::RuntimeTest() { content.Write("project.json", MinimalProjectJson()); }

RuntimeTest::~RuntimeTest() { StopRuntime(); }

platform::Runtime& RuntimeTest::StartRuntime(const std::string& scene) {
    // The old runtime goes first; otherwise the new one would be built while it still lived.
    StopRuntime();
    runtime_ = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{content.path(), data.path(), 1234, 1.0f / 60.0f, false});
    if (!scene.empty()) {
        EXPECT_TRUE(runtime_->Start(scene)) << "scene " << scene;
    }
    return *runtime_;
}

platform::Runtime& RuntimeTest::StartShippedRuntime(const std::string& scene) {
    StopRuntime();
    runtime_ = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{GLOOP_TEST_CONTENT_DIR, data.path(), 1234, 1.0f / 60.0f, false});
    if (!scene.empty()) {
        EXPECT_TRUE(runtime_->Start(scene)) << "scene " << scene;
    }
    return *runtime_;
}

void RuntimeTest::StopRuntime() { runtime_.reset(); }

}  // namespace testing_support
