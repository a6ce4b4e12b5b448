#include "levels/SolutionRecorder.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelsManager.h"
#include "platform/app/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/scene/ContentFormat.h"
#include "platform/storage/JsonFile.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "player/ManipulatorHand.h"

using platform::OrderedJson;
using platform::Vector2;
using platform::Vector3;

namespace {

// SolutionPlayer's timeout for a wait that names none.
constexpr double kDefaultTimeout = 5;
// Points are written to 0.001 world units (a tenth of a pixel or less in
// the tallest view), timeouts rounded up to 0.5 s.
constexpr double kPointsPerUnit = 1000;
constexpr double kTimeoutsPerSecond = 2;
// verify-levels plays at 60 frames a second, and a step's time is spent in
// whole frames there. A drag's or a wait's time is written to 0.01 s so
// that its replay takes the frames it took in the play (see Written); the
// recorder's clock moves by those frames, so rounding never adds up.
// SolutionPlayer begins the step after a press, or after a wait for a
// stuck ball, a frame later: the clock counts that frame too.
constexpr double kReplayFrame = 1.0 / 60.0;
constexpr double kTimesPerSecond = 100;
double OnGrid(double value, double perUnit) {
    const double v = std::round(value * perUnit) / perUnit;
    return v == 0 ? 0 : v;  // never "-0.0"
}

// The written time of a step that replays in the frames of `seconds`:
// the frames' own time when it lies on the grid (every third frame), else
// the grid point just below it, which SolutionPlayer still ends on the same
// frame (it ends a step at the first frame at or past its time).
double Written(double seconds, double& replayed) {
    const double frames = std::max(0.0, std::round(seconds / kReplayFrame));
    replayed = frames * kReplayFrame;
    return std::floor(replayed * kTimesPerSecond + 1e-6) / kTimesPerSecond;
}

// A point as written: on the 0.001 grid.
glm::dvec2 Written(const Vector2& point) {
    return {OnGrid(point.x, kPointsPerUnit), OnGrid(point.y, kPointsPerUnit)};
}

// Where the pointer's ray through `screen` meets the z = 0 plane, the plane
// SolutionPlayer drags in; false when there is no camera or it looks along
// the plane.
bool OnPlane(const Vector2& screen, Vector2& point) {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return false;
    const platform::Ray ray = cam->ScreenPointToRay(Vector3(screen, 0));
    if (std::abs(ray.direction.z) < 1e-6f) return false;
    const float along = -ray.origin.z / ray.direction.z;
    if (along <= 0) return false;
    const Vector3 p = ray.GetPoint(along);
    point = Vector2(p.x, p.y);
    return true;
}

// What the game drags now, numbered as SolutionPlayer numbers it.
SolutionRecorder::Grip Dragged() {
    using Kind = SolutionRecorder::Grip::Kind;
    const GameCore* core = PlayerData::gameCore.get();
    const BallMover* ball = core && core->ballDragging() ? core->pickedBall() : nullptr;
    if (!ball) return {};
    const auto& balls = core->balls();
    for (size_t i = 0; i < balls.size(); ++i)
        if (balls[i].get() == ball) return {Kind::Ball, static_cast<int>(i)};
    if (const core::level::GameLevel* level = core::level::LevelsManager::currentLevel()) {
        const auto hands =
            level->gameObject()->GetComponentsInChildren<DraggableObjects::ManipulatorHand>();
        for (size_t i = 0; i < hands.size(); ++i)
            if (hands[i]->ballMover() == ball) return {Kind::Hand, static_cast<int>(i)};
    }
    return {};  // a ball no step can name: its press is left out like one on nothing
}

// Where the player's balls are now, in the z = 0 plane.
std::vector<Vector2> BallPoints() {
    std::vector<Vector2> points;
    if (const GameCore* core = PlayerData::gameCore.get())
        for (const auto& b : core->balls()) {
            const Vector3 p = b ? b->transform().position() : Vector3(1e9f);
            points.emplace_back(p.x, p.y);
        }
    return points;
}

SolutionRecorder::Frame Gather(double time, bool held, const Vector2& point,
                               std::vector<Vector2> balls) {
    SolutionRecorder::Frame f;
    f.time = time;
    f.held = held;
    f.point = point;
    f.balls = std::move(balls);
    f.grip = Dragged();
    if (const GameCore* core = PlayerData::gameCore.get())
        for (const auto& b : core->balls())
            f.stuck.push_back(b && b->currentState() == BallState::Sticked);
    f.won = GameManager::isWin;
    f.lost = GameManager::isLost;
    return f;
}

// How far the sample is from where an even drag from a to b puts the pointer at its time.
template <typename Sample>
float Strays(const Sample& p, const Sample& a, const Sample& b) {
    const double span = b.time - a.time;
    const float along = span > 0 ? static_cast<float>((p.time - a.time) / span) : 1.0f;
    return glm::distance(p.point, glm::mix(a.point, b.point, along));
}

}  // namespace

SolutionRecorder::~SolutionRecorder() {
    Detach();
}

void SolutionRecorder::Attach(platform::Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    source_ = std::move(runtime.hooks().pollInput);
    runtime.hooks().pollInput = [this] { Poll(); };
}

void SolutionRecorder::Detach() {
    if (!runtime_) return;
    if (pending_) Observe(Gather(pendingTime_, pendingHeld_, pendingPoint_, std::move(pendingBalls_)));
    pending_ = false;
    if (platform::Runtime::Exists() && &platform::Runtime::Get() == runtime_)
        runtime_->hooks().pollInput = std::move(source_);
    source_ = nullptr;
    runtime_ = nullptr;
}

void SolutionRecorder::Poll() {
    // The frame fed last has run: what it did is there to see now.
    if (pending_) Observe(Gather(pendingTime_, pendingHeld_, pendingPoint_, std::move(pendingBalls_)));
    if (source_) source_();
    // Off the plane (no camera yet) the last point stands.
    OnPlane(platform::Pointer::position(), pendingPoint_);
    pendingTime_ = platform::Time::time;
    pendingHeld_ = platform::Pointer::GetButton();
    pendingBalls_ = BallPoints();
    pending_ = true;
}

void SolutionRecorder::Observe(const Frame& frame) {
    if (finished_) return;
    if (!started_) {
        started_ = true;
        clock_ = frame.time;
    }
    // A released ball that sticks before the next press is waited for; not
    // on its release frame, where it still hangs on the pointer.
    if (!dragging_ && watched_ >= 0 && watched_ < static_cast<int>(frame.stuck.size()) &&
        frame.stuck[static_cast<size_t>(watched_)]) {
        EmitEventWait({{"wait", "stuck"}, {"ball", watched_}}, frame.time - clock_, false);
        clock_ = frame.time + kReplayFrame;
        watched_ = -1;
    }
    if (dragging_) {
        // The pointer lifted, or the game let go of the ball. At the win or
        // the loss the game lets go of it while the pointer is still down:
        // that is no release, and End takes the path as it stands.
        const bool ended = frame.won || frame.lost;
        if (!frame.held || (frame.grip != grip_ && !ended))
            Release(frame);
        else
            path_.push_back({frame.time, frame.point});
    }
    // A press becomes a step once it picks a ball, which may be frames after
    // it went down (it slid onto one); until then it did nothing.
    if (!dragging_ && frame.held && frame.grip.kind != Grip::Kind::None) Press(frame);
    if (frame.won || frame.lost) End(frame);
}

void SolutionRecorder::Press(const Frame& frame) {
    watched_ = -1;
    EmitWait(frame.time);
    int pressed = frame.grip.index;
    if (frame.grip.kind == Grip::Kind::Ball && !frame.balls.empty()) {
        const auto nearest = std::min_element(
            frame.balls.begin(), frame.balls.end(), [&](const Vector2& a, const Vector2& b) {
                return glm::distance(a, frame.point) < glm::distance(b, frame.point);
            });
        pressed = static_cast<int>(nearest - frame.balls.begin());
    }
    steps_.push_back({{frame.grip.kind == Grip::Kind::Hand ? "pressHand" : "press", pressed}});
    clock_ += kReplayFrame;
    dragging_ = true;
    grip_ = frame.grip;
    path_.assign(1, {frame.time, frame.point});
    pointer_ = Written(frame.point);
}

void SolutionRecorder::Release(const Frame& frame) {
    // The release frame's pointer is where the ball is let go: the game
    // moves it there before it lets go, so a move that ends with the
    // release (as a replayed drag does) keeps its last stretch.
    path_.push_back({frame.time, frame.point});
    EmitPath();
    steps_.push_back({{"release", true}});
    dragging_ = false;
    watched_ = grip_.kind == Grip::Kind::Ball ? grip_.index : -1;
    path_.clear();
}

void SolutionRecorder::EmitPath() {
    const size_t n = path_.size();
    size_t movingFrom = 0;
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j + 1 < n && glm::distance(path_[j + 1].point, path_[i].point) <= tuning_.holdRadius)
            ++j;
        if (j > i && path_[j].time - path_[i].time >= tuning_.holdSeconds - 1e-9) {
            EmitMoves(movingFrom, i);
            EmitWait(path_[j].time);
            movingFrom = j;
            i = j + 1;
        } else {
            ++i;
        }
    }
    EmitMoves(movingFrom, n - 1);
}

void SolutionRecorder::EmitMoves(size_t from, size_t to) {
    if (from >= to) return;
    const bool still =
        std::all_of(path_.begin() + static_cast<std::ptrdiff_t>(from),
                    path_.begin() + static_cast<std::ptrdiff_t>(to) + 1, [&](const Sample& s) {
                        return glm::distance(s.point, path_[from].point) <= tuning_.holdRadius;
                    });
    if (still) return EmitWait(path_[to].time);
    EmitDrags(from, to);
}

void SolutionRecorder::EmitDrags(size_t from, size_t to) {
    // A drag replays at an even pace along a straight line. The path gets a
    // drag point wherever it strays from that, in place or in pace, by more
    // than the tolerance (Douglas-Peucker over the path in time): a turn, a
    // change of speed, a stutter, a stop where the move starts or arrives
    // (as a drag that goes nowhere, a wait). A straight move at one speed is
    // one drag.
    std::vector<bool> key(to - from + 1, false);
    key.front() = key.back() = true;
    std::vector<std::pair<size_t, size_t>> open{{from, to}};
    while (!open.empty()) {
        const auto [a, b] = open.back();
        open.pop_back();
        float farthest = 0;
        size_t at = a;
        for (size_t k = a + 1; k < b; ++k)
            if (const float d = Strays(path_[k], path_[a], path_[b]); d > farthest) {
                farthest = d;
                at = k;
            }
        if (farthest > tuning_.tolerance) {
            key[at - from] = true;
            open.push_back({a, at});
            open.push_back({at, b});
        }
    }
    for (size_t k = from + 1; k <= to; ++k)
        if (key[k - from]) EmitDrag(path_[k].point, path_[k].time);
}

void SolutionRecorder::EmitDrag(const Vector2& to, double until) {
    // A drag that goes nowhere is a wait.
    const glm::dvec2 target = Written(to);
    if (target == pointer_) return EmitWait(until);
    double replayed = 0;
    const double seconds = Written(until - clock_, replayed);
    steps_.push_back({{"drag", {target.x, target.y}}, {"seconds", seconds}});
    pointer_ = target;
    clock_ += replayed;
}

void SolutionRecorder::EmitWait(double until) {
    double replayed = 0;
    const double seconds = Written(until - clock_, replayed);
    if (seconds <= 0) return;
    steps_.push_back({{"wait", seconds}});
    clock_ += replayed;
}

void SolutionRecorder::EmitEventWait(OrderedJson step, double took, bool alwaysTimeout) {
    const double timeout =
        std::max(kDefaultTimeout,
                 std::ceil((took + tuning_.margin) * kTimeoutsPerSecond) / kTimeoutsPerSecond);
    if (alwaysTimeout || timeout > kDefaultTimeout) step["timeout"] = timeout;
    steps_.push_back(std::move(step));
}

void SolutionRecorder::End(const Frame& frame) {
    // Still pressed: the replay keeps the pointer down through the wait, as
    // it was when the game ended.
    if (dragging_) {
        path_.push_back({frame.time, path_.back().point});
        EmitPath();
        dragging_ = false;
        path_.clear();
    }
    EmitEventWait({{"wait", frame.won ? "won" : "lost"}}, frame.time - clock_, true);
    finished_ = true;
}

OrderedJson SolutionRecorder::Document() const {
    return {{"steps", steps_}};
}

bool SolutionRecorder::Save(const std::filesystem::path& path, std::string& error) const {
    // Written whole or not at all: a failed save leaves the old solution as it was.
    if (platform::JsonFile::WriteTextAtomic(path, platform::FormatContent(Document()))) return true;
    error = "the solution could not be written to " + path.string() +
            " (the file there is unchanged; the log says why)";
    return false;
}
