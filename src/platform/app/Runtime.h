#pragma once
// The running game: world, content, scenes, and the frame loop with its
// fixed phase order.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

namespace platform {

class PhysicsWorld;

class Runtime {
public:
    struct Options {
        std::filesystem::path contentDir;
        // Empty: the data directory's usual order (environment, XDG, home).
        std::filesystem::path dataDir;
        // Random seed for the run; 0 picks one.
        uint64_t seed = 0;
        // Seconds per frame for headless runs.
        float frameTime = 1.0f / 60.0f;
        // Write the log file into the data directory.
        bool logToFile = true;
    };

    // Subsystems that plug into the frame (physics, ropes, rendering...).
    struct Hooks {
        std::function<void()> pollInput;
        std::function<void()> ropes;      // before each physics step
        std::function<void()> physics;    // one fixed step
        std::function<void()> contacts;   // contact reports after the step
        std::function<void()> visibility;
        std::function<void()> render;
    };

    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Get();
    static bool Exists();

    // Loads the first scene (the project's, unless named) and runs the
    // after-first-scene hook. False when the scene cannot be loaded.
    bool Start(const std::string& firstScene = "");

    // One frame of `seconds` real time.
    void Frame(float seconds);
    void Frame() { Frame(options_.frameTime); }
    void RunFrames(int count);
    // Frames until `done` answers true (checked after each frame); false when
    // maxFrames ran out first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    World& world() { return world_; }
    PhysicsWorld& physics() { return *physics_; }
    Content& content() { return content_; }
    SceneManager& scenes() { return scenes_; }
    Hooks& hooks() { return hooks_; }
    const Options& options() const { return options_; }
    uint64_t seed() const { return seed_; }
    // The fixed steps fall on the frames from here on as they do from a
    // fresh start: a game restarted inside a run (the editor's play-test)
    // then steps its physics as a fresh run of it does.
    void RestartFixedSteps() { accumulator_ = 0; }

    // Runs once, after the first scene has loaded.
    static Event<>& AfterFirstSceneLoad();
    // Runs when a runtime ends, before its log file closes: what the run
    // still holds for disk is written here.
    static Event<>& BeforeShutdown();

private:
    void EndPhase();
    void FixedStep();

    Options options_;
    uint64_t seed_;
    // Declared before the world: colliders leave it while the world is torn down.
    std::unique_ptr<PhysicsWorld> physics_;
    World world_;
    Content content_;
    SceneManager scenes_;
    Hooks hooks_;
    double accumulator_ = 0;
    bool started_ = false;
};

}  // namespace platform
