#pragma once
// Shared fixtures: clean statics, temporary folders, a small content folder
// written by the test, and a headless runtime over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/SceneBuilder.h"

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

// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A bare ball on the Balls layer for device tests: a BallMover with its
// collider (radius 0.1) and rigid body, nothing drawn.
constexpr const char* kBareBallTemplate = R"({"objects": [
  {"id": "ball", "layer": "Balls", "tag": "Balls", "components": [
    {"type": "Rigidbody", "mass": 1, "constraints": 120},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "BallMover",
     "_collider": {"ref": "ball", "component": "SphereCollider"},
     "_rigidbody": {"ref": "ball", "component": "Rigidbody"}}]}]})";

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
    // Instantiates the content template at `path` and answers its root's T.
    template <class T>
    T* Make(const std::string& path, const platform::Vector3& at, platform::Transform* parent = nullptr) {
        std::string error;
        platform::Template* t = runtime().content().LoadTemplate(path, error);
        EXPECT_NE(t, nullptr) << path << ": " << error;
        platform::SceneObject* o = t ? platform::Instantiate(t, at, platform::IdentityRotation(), parent) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }

    TempDir content;
    TempDir data;

private:
    std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace testing_support
