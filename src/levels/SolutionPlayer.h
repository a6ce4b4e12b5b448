#pragma once
// Plays a level's solution: a list of steps in game terms (press on ball i
// wherever it is now, drag to a world point over a time, release, wait for a
// ball to stick, for the win or for the loss), turned into pointer input
// through the main camera, one frame at a time. {"pressHand": i} presses the
// ball of the level's i-th manipulator hand (in hierarchy order) wherever it
// hangs now. A solution with {"wait": "lost"} expects the level to be lost
// (it drives the body into a hazard); one without it fails when it loses.
//
//   {"steps": [{"press": 0}, {"drag": [-2.1, -2.2], "seconds": 0.5}, {"release": true},
//              {"wait": "stuck", "ball": 0, "timeout": 3}, {"wait": "won", "timeout": 5},
//              {"wait": 0.5}, {"pressHand": 0}, {"wait": "lost", "timeout": 4}]}

#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {
class Runtime;
}

class SolutionPlayer {
public:
    struct Step {
        enum class Kind { Press, Drag, Release, WaitStuck, WaitWon, WaitLost, WaitSeconds };
        Kind kind = Kind::WaitSeconds;
        int ball = 0;
        // A press on the ball of the level's manipulator hand number `ball`.
        bool hand = false;
        platform::Vector2 to{0};
        float seconds = 0;
        float timeout = 5;
    };

    // Reads a solution document; problems (with the step index) go to `problems`.
    // A solution waits for the win or for the loss, never both.
    static std::vector<Step> Parse(const platform::Json& document, std::vector<std::string>& problems);
    // The steps wait for the level to be lost.
    static bool ExpectsLoss(const std::vector<Step>& steps);

    explicit SolutionPlayer(std::vector<Step> steps) : steps_(std::move(steps)) {}
    ~SolutionPlayer();
    SolutionPlayer(const SolutionPlayer&) = delete;
    SolutionPlayer& operator=(const SolutionPlayer&) = delete;

    // Becomes the runtime's pointer source until detached or destroyed.
    void Attach(platform::Runtime& runtime);
    void Detach();

    // Every step is done.
    bool finished() const { return index_ >= steps_.size(); }
    // A wait ran out of time, a step could not be played, or the level was
    // lost with no wait for the loss; see error().
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    size_t stepIndex() const { return index_; }
    const std::vector<Step>& steps() const { return steps_; }

private:
    void Poll();
    // The ball's current position on the screen, if there is such a ball.
    bool BallOnScreen(int ball, platform::Vector2& screen, platform::Vector3& world) const;
    // The same for the ball of the current level's manipulator hand number `hand`.
    bool HandOnScreen(int hand, platform::Vector2& screen, platform::Vector3& world) const;
    platform::Vector2 ToScreen(const platform::Vector3& world) const;
    void Next();
    void Fail(std::string why);

    std::vector<Step> steps_;
    size_t index_ = 0;
    double stepStart_ = -1;
    bool pressed_ = false;
    platform::Vector2 pointer_{0};
    platform::Vector3 dragFrom_{0};
    std::string error_;
    platform::Runtime* runtime_ = nullptr;
};
