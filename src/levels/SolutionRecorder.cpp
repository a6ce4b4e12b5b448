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
// Steps are written on these grids: they read cleanly and replay the same.
constexpr double kPointsPerUnit = 100;    // 0.01 world units
constexpr double kStepsPerSecond = 20;    // 0.05 s
constexpr double kTimeoutsPerSecond = 2;  // timeouts, rounded up to 0.5 s
// verify-levels plays at 60 frames a second. SolutionPlayer begins the step
// after a press, or after a wait for a stuck ball, a frame later: the clock
// counts that frame, so the replay's drags keep the recorded pace.
constexpr double kReplayFrame = 1.0 / 60.0;

double OnGrid(double value, double perUnit) {
    const double v = std::round(value * perUnit) / perUnit;
    return v == 0 ? 0 : v;  // never "-0.0"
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

SolutionRecorder::Frame Gather(double time, bool held, const Vector2& point) {
    SolutionRecorder::Frame f;
    f.time = time;
    f.held = held;
    f.point = point;
    f.grip = Dragged();
    if (const GameCore* core = PlayerData::gameCore.get())
        for (const auto& b : core->balls())
            f.stuck.push_back(b && b->currentState() == BallState::Sticked);
    f.won = GameManager::isWin;
    f.lost = GameManager::isLost;
    return f;
}

// Distance from p to the segment a-b.
float FromSegment(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + t * ab);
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
    if (pending_) Observe(Gather(pendingTime_, pendingHeld_, pendingPoint_));
    pending_ = false;
    if (platform::Runtime::Exists() && &platform::Runtime::Get() == runtime_)
        runtime_->hooks().pollInput = std::move(source_);
    source_ = nullptr;
    runtime_ = nullptr;
}

void SolutionRecorder::Poll() {
    // The frame fed last has run: what it did is there to see now.
    if (pending_) Observe(Gather(pendingTime_, pendingHeld_, pendingPoint_));
    if (source_) source_();
    // Off the plane (no camera yet) the last point stands.
    OnPlane(platform::Pointer::position(), pendingPoint_);
    pendingTime_ = platform::Time::time;
    pendingHeld_ = platform::Pointer::GetButton();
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
            Release(frame.time);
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
    steps_.push_back(
        {{frame.grip.kind == Grip::Kind::Hand ? "pressHand" : "press", frame.grip.index}});
    clock_ += kReplayFrame;
    dragging_ = true;
    grip_ = frame.grip;
    path_.assign(1, {frame.time, frame.point});
}

void SolutionRecorder::Release(double time) {
    EmitPath(time);
    steps_.push_back({{"release", true}});
    dragging_ = false;
    watched_ = grip_.kind == Grip::Kind::Ball ? grip_.index : -1;
    path_.clear();
}

void SolutionRecorder::EmitPath(double releaseTime) {
    // The pointer's last point is where the ball is let go.
    path_.push_back({releaseTime, path_.back().point});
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
    // A pause before the move starts or after it arrives, too short to be a
    // hold, is still a wait: spread into the drag it would bring the ball
    // there late (the last stop before a win, cut short by it). One within
    // a time step of the grid is lost in the rounding anyway.
    const auto pause = [](const Sample& a, const Sample& b) {
        return b.time - a.time > 1 / kStepsPerSecond + 1e-6;
    };
    size_t moves = from;
    while (moves + 1 < to &&
           glm::distance(path_[moves + 1].point, path_[from].point) <= tuning_.holdRadius)
        ++moves;
    if (!pause(path_[from], path_[moves])) moves = from;
    size_t arrived = to;
    while (arrived > moves + 1 &&
           glm::distance(path_[arrived - 1].point, path_[to].point) <= tuning_.holdRadius)
        --arrived;
    if (!pause(path_[arrived], path_[to])) arrived = to;
    EmitWait(path_[moves].time);
    EmitDrags(moves, arrived);
    EmitWait(path_[to].time);
}

void SolutionRecorder::EmitDrags(size_t from, size_t to) {
    // The points where the path turns: each stretch between two of them
    // stays within the tolerance of a straight line (Douglas-Peucker).
    std::vector<bool> key(to - from + 1, false);
    key.front() = key.back() = true;
    std::vector<std::pair<size_t, size_t>> open{{from, to}};
    while (!open.empty()) {
        const auto [a, b] = open.back();
        open.pop_back();
        float farthest = 0;
        size_t at = a;
        for (size_t k = a + 1; k < b; ++k)
            if (const float d = FromSegment(path_[k].point, path_[a].point, path_[b].point);
                d > farthest) {
                farthest = d;
                at = k;
            }
        if (farthest > tuning_.tolerance) {
            key[at - from] = true;
            open.push_back({a, at});
            open.push_back({at, b});
        }
    }
    // Long stretches are cut into drags of at most the longest, at samples
    // spread evenly in time.
    size_t last = from;
    for (size_t k = from + 1; k <= to; ++k) {
        if (!key[k - from]) continue;
        const double span = path_[k].time - path_[last].time;
        // Judged as written, so a drag of the longest plus a frame stays whole.
        const int pieces =
            static_cast<int>(std::ceil(OnGrid(span, kStepsPerSecond) / tuning_.longestDrag - 1e-9));
        size_t s = last;
        for (int p = 1; p < pieces; ++p) {
            const double at = path_[last].time + span * p / pieces;
            const size_t before = s;
            while (s + 1 < k && path_[s + 1].time <= at + 1e-9)
                ++s;
            if (s != before) EmitDrag(path_[s].point, path_[s].time);
        }
        EmitDrag(path_[k].point, path_[k].time);
        last = k;
    }
}

void SolutionRecorder::EmitDrag(const Vector2& to, double until) {
    const double seconds = std::max(0.0, OnGrid(until - clock_, kStepsPerSecond));
    steps_.push_back({{"drag", {OnGrid(to.x, kPointsPerUnit), OnGrid(to.y, kPointsPerUnit)}},
                      {"seconds", seconds}});
    clock_ += seconds;
}

void SolutionRecorder::EmitWait(double until) {
    const double seconds = OnGrid(until - clock_, kStepsPerSecond);
    if (seconds <= 0) return;
    steps_.push_back({{"wait", seconds}});
    clock_ += seconds;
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
        EmitPath(frame.time);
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
