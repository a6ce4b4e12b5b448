#pragma once
// Writes down a level as it is played, in the terms SolutionPlayer plays:
// presses that pick a ball, the held pointer's path in the z = 0 plane as
// drags and holds, releases, and the waits between them (for the released
// ball to stick, or for seconds), ending with the win or the loss. The
// editor's play-test attaches it; Save writes content/solutions/<level>.json.
//
// The recorder only watches: the frame's pointer comes from whatever source
// the runtime has (the window, a script), and what the game did with it is
// read from the player after the frame.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/Math.h"

namespace platform {
class Runtime;
}

class SolutionRecorder {
public:
    // What the game is dragging: a player's ball by its index in the player's
    // balls, or the ball of the level's manipulator hand by the hand's index
    // (hierarchy order), as SolutionPlayer numbers them.
    struct Grip {
        enum class Kind { None, Ball, Hand };
        Kind kind = Kind::None;
        int index = 0;
        bool operator==(const Grip&) const = default;
    };

    // One frame as the recorder sees it: the pointer the frame was fed, and
    // what the game showed at the end of that frame.
    struct Frame {
        double time = 0;  // game seconds
        bool held = false;
        platform::Vector2 point{0};  // where the pointer's ray meets z = 0
        Grip grip;
        std::vector<bool> stuck;  // each player ball stuck to a wall
        bool won = false;
        bool lost = false;
        // Where the player's balls were (z = 0) when the pointer was fed:
        // a press is written on the ball nearest the pointer, the one the
        // replay presses at, which need not be the one the game picked when
        // balls overlap. Empty: the picked one.
        std::vector<platform::Vector2> balls;
    };

    // How the held pointer's path is cut into steps.
    struct Tuning {
        // A path that strays this far (world units) from an even drag along a
        // straight line, at any of its frames, gets a drag point there.
        float tolerance = 0.03f;
        // The pointer staying within this radius (the grid the points are
        // written on) for at least holdSeconds is a hold, a wait.
        float holdRadius = 0.001f;
        float holdSeconds = 0.15f;
        // A wait for a stuck ball, the win or the loss allows the time it took
        // plus this; never less than SolutionPlayer's default.
        float margin = 2;
    };

    SolutionRecorder() = default;
    explicit SolutionRecorder(Tuning tuning) : tuning_(tuning) {}
    ~SolutionRecorder();
    SolutionRecorder(const SolutionRecorder&) = delete;
    SolutionRecorder& operator=(const SolutionRecorder&) = delete;

    // Watches every frame of the runtime from the next one on. Attach after
    // the pointer source (it wraps the runtime's input hook) and detach
    // before it; the source it wrapped is put back by Detach or the destructor.
    void Attach(platform::Runtime& runtime);
    // The last frame seen is taken in first.
    void Detach();
    bool attached() const { return runtime_ != nullptr; }

    // Takes in one frame; frames come in time order. Attach calls this from
    // the running game; tests may feed frames directly.
    void Observe(const Frame& frame);

    // The win or the loss has been recorded; later frames are ignored.
    bool finished() const { return finished_; }
    // {"steps": [...]}: every step recorded so far. A press still held is not
    // in it yet, nor the wait since the last step.
    platform::OrderedJson Document() const;
    // Writes Document() to `path` in the content layout, atomically (creating
    // folders); false with `error` naming the file, whose old text is kept,
    // and an error line in the log saying what failed.
    bool Save(const std::filesystem::path& path, std::string& error) const;

private:
    struct Sample {
        double time;
        platform::Vector2 point;
    };

    void Poll();
    void Press(const Frame& frame);
    void Release(const Frame& frame);
    // The held path from the press to its last point, as drags and holds.
    void EmitPath();
    // The path's samples [from, to] between holds: a wait if the pointer
    // stayed put, else drags.
    void EmitMoves(size_t from, size_t to);
    // Drags through the turns and changes of pace of the samples [from, to].
    void EmitDrags(size_t from, size_t to);
    void EmitDrag(const platform::Vector2& to, double until);
    // A wait from the clock to `until`, in the whole frames a replay spends
    // on it; the clock moves by those frames, so rounding never adds up.
    void EmitWait(double until);
    // A wait for an event that came `took` seconds after the clock.
    void EmitEventWait(platform::OrderedJson step, double took, bool alwaysTimeout);
    void End(const Frame& frame);

    Tuning tuning_;
    platform::OrderedJson steps_ = platform::OrderedJson::array();
    bool started_ = false;
    bool finished_ = false;
    // Where a replay of the steps so far would be in time: the next step
    // starts from here.
    double clock_ = 0;
    // Pressing: what is dragged, and the pointer's path since the press.
    bool dragging_ = false;
    Grip grip_;
    std::vector<Sample> path_;
    // Where the replay's pointer is while pressing: the press point, then
    // each drag's target, as written.
    glm::dvec2 pointer_{0};
    // The released player ball, watched until it sticks or the next press.
    int watched_ = -1;

    platform::Runtime* runtime_ = nullptr;
    std::function<void()> source_;
    // The frame fed last, taken in at the next poll once the game has run it.
    bool pending_ = false;
    double pendingTime_ = 0;
    bool pendingHeld_ = false;
    platform::Vector2 pendingPoint_{0};
    std::vector<platform::Vector2> pendingBalls_;
};
