/*
 * Plays a list of steps as pointer input. Parse turns the document into steps, and Attach puts
 * Poll into the runtime's pollInput hook. Each Poll works on from index_, reads balls, hands and
 * the win and loss flags from the running game, and ends by feeding pressed_ and pointer_ to the
 * pointer. Next moves to the following step, while Fail stores the reason and jumps index_ to the
 * end. A failed script therefore counts as finished too, and a caller has to ask failed() to tell
 * the two apart.
 */
#include "levels/SolutionPlayer.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelsManager.h"
#include "platform/app/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "player/ManipulatorHand.h"

using platform::Vector2;
using platform::Vector3;

namespace {

std::string Where(const Vector3& p) { return fmt::format("({:.2f},{:.2f})", p.x, p.y); }

}  // namespace

// A step with a bad number is reported but still added, while one with no usable action is
// reported and left out. The list therefore matches the document only when no problem was added.
std::vector<SolutionPlayer::Step> SolutionPlayer::Parse(const platform::Json& doc, std::vector<std::string>& problems) {
    std::vector<Step> steps;
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        problems.push_back("steps: expected a list of steps");
        return steps;
    }
    const platform::Json& list = doc["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        const platform::Json& s = list[i];
        const std::string at = "steps[" + std::to_string(i) + "]";
        Step step;
        // A missing key is no problem and gives the fallback. A value that cannot be read is
        // reported under its path, such as "steps[2].timeout: ...".
        auto number = [&](const char* key, float fallback) {
            auto it = s.find(key);
            float value = fallback;
            std::string error;
            if (it != s.end() && !platform::JsonToReal(*it, value, error))
                problems.push_back(at + "." + key + ": " + error);
            return value;
        };
        auto whole = [&](const char* key) {
            auto it = s.find(key);
            int value = 0;
            std::string error;
            if (it != s.end() && !platform::JsonToWhole(*it, value, error))
                problems.push_back(at + "." + key + ": " + error);
            return value;
        };
        if (!s.is_object()) {
            problems.push_back(at + ": expected an object");
            continue;
        }
        step.timeout = number("timeout", 5);
        // The first key found in this order decides the kind, so a step with both "press" and
        // "release" is a press.
        if (s.contains("press")) {
            step.kind = Step::Kind::Press;
            step.ball = whole("press");
        } else if (s.contains("pressHand")) {
            step.kind = Step::Kind::Press;
            step.hand = true;
            step.ball = whole("pressHand");
        } else if (s.contains("drag")) {
            step.kind = Step::Kind::Drag;
            const platform::Json& to = s["drag"];
            std::string error;
            if (!to.is_array() || to.size() != 2 || !platform::JsonToReal(to[0], step.to.x, error) ||
                !platform::JsonToReal(to[1], step.to.y, error)) {
                problems.push_back(at + ".drag: expected [x, y]" + (error.empty() ? "" : ": " + error));
                continue;
            }
            step.seconds = number("seconds", 0.5f);
        } else if (s.contains("release")) {
            step.kind = Step::Kind::Release;
        } else if (s.contains("wait")) {
            const platform::Json& w = s["wait"];
            // A number is a plain pause, and a word names an event in the game. Only the event
            // waits use the timeout read above.
            if (w.is_number()) {
                step.kind = Step::Kind::WaitSeconds;
                std::string error;
                if (!platform::JsonToReal(w, step.seconds, error)) problems.push_back(at + ".wait: " + error);
            } else if (w == "stuck") {
                step.kind = Step::Kind::WaitStuck;
                step.ball = whole("ball");
            } else if (w == "won") {
                step.kind = Step::Kind::WaitWon;
            } else if (w == "lost") {
                step.kind = Step::Kind::WaitLost;
            } else {
                problems.push_back(at + ".wait: expected seconds, \"stuck\", \"won\" or \"lost\"");
                continue;
            }
        } else {
            problems.push_back(at + ": expected press, pressHand, drag, release or wait");
            continue;
        }
        steps.push_back(step);
    }
    const auto waits = [&](Step::Kind kind) {
        return std::any_of(steps.begin(), steps.end(),
                           [kind](const Step& s) { return s.kind == kind; });
    };
    if (waits(Step::Kind::WaitWon) && waits(Step::Kind::WaitLost))
        problems.push_back("steps: a solution waits for the win or for the loss, not both");
    return steps;
}

bool SolutionPlayer::ExpectsLoss(const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(),
                       [](const Step& s) { return s.kind == Step::Kind::WaitLost; });
}

// The hook's lambda holds a pointer to this object, so it has to be cleared before the object
// goes.
SolutionPlayer::~SolutionPlayer() { Detach(); }

void SolutionPlayer::Attach(platform::Runtime& runtime) {
    // Lets go of an earlier runtime first, or its hook would go on calling Poll here.
    Detach();
    runtime_ = &runtime;
    runtime.hooks().pollInput = [this] { Poll(); };
}

// Writes to the runtime given to Attach, so that runtime must still exist when an attached player
// is detached or destroyed.
void SolutionPlayer::Detach() {
    if (runtime_) runtime_->hooks().pollInput = nullptr;
    runtime_ = nullptr;
}

Vector2 SolutionPlayer::ToScreen(const Vector3& world) const {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return Vector2(0);
    const Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
}

// The outputs are written only on success. Poll passes pointer_ itself as the screen point, so a
// failed lookup leaves the pointer where it was.
bool SolutionPlayer::BallOnScreen(int ball, Vector2& screen, Vector3& world) const {
    const GameCore* core = PlayerData::gameCore.get();
    if (!core || ball < 0 || ball >= static_cast<int>(core->balls().size())) return false;
    const BallMover* b = core->balls()[ball].get();
    if (!b) return false;
    world = b->transform().position();
    screen = ToScreen(world);
    return true;
}

bool SolutionPlayer::HandOnScreen(int hand, Vector2& screen, Vector3& world) const {
    const core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    if (!level || hand < 0) return false;
    // The hands are gathered again on each call, so the number always refers to the level that is
    // current now. A hand that holds no ball fails like a number out of range.
    const auto hands = level->gameObject()->GetComponentsInChildren<DraggableObjects::ManipulatorHand>();
    if (hand >= static_cast<int>(hands.size())) return false;
    const BallMover* b = hands[hand]->ballMover();
    if (!b) return false;
    world = b->transform().position();
    screen = ToScreen(world);
    return true;
}

void SolutionPlayer::Next() {
    ++index_;
    // A negative start means the step has not begun; Poll stamps the time when it first reaches
    // the step.
    stepStart_ = -1;
}

void SolutionPlayer::Fail(std::string why) {
    // The number counts from one here, while Parse's "steps[0]" counts from zero. It has to be
    // built before index_ is moved to the end below.
    error_ = "step " + std::to_string(index_ + 1) + ": " + why;
    // Where everything was, to make a failing solution easy to mend.
    if (const GameCore* core = PlayerData::gameCore.get()) {
        // Each ball is written as its state number and place, for example 1@(0.50,-2.00).
        error_ += "; balls";
        for (const auto& b : core->balls()) {
            if (!b) continue;
            const Vector3 p = b->transform().position();
            error_ += " " + std::to_string(static_cast<int>(b->currentState())) + "@" + Where(p);
        }
        // Only the first body without a BallMover is added, since the balls are listed already.
        if (const platform::SceneObject* player = core->player())
            for (const platform::Rigidbody* body : player->GetComponentsInChildren<platform::Rigidbody>())
                if (!body->GetComponent<BallMover>()) {
                    error_ += "; body@" + Where(body->transform().position());
                    break;
                }
    }
    index_ = steps_.size();
}

void SolutionPlayer::Poll() {
    // Once the level is won the rest of the script has no purpose; so it is
    // once it is lost, if the script waits for that, and otherwise the loss
    // ends it as a failure.
    if (GameManager::isWin && !finished()) {
        index_ = steps_.size();
        pressed_ = false;
    } else if (GameManager::isLost && !finished()) {
        // The search runs from the current step to the end, so a loss in the middle of a drag is
        // accepted when a wait for it comes later.
        const bool awaited =
            std::any_of(steps_.begin() + static_cast<std::ptrdiff_t>(index_), steps_.end(),
                        [](const Step& s) { return s.kind == Step::Kind::WaitLost; });
        if (awaited) {
            index_ = steps_.size();
        } else {
            Fail("the level was lost");
        }
        pressed_ = false;
    }
    // Several steps may finish within one frame; the pointer is fed once.
    const bool wasPressed = pressed_;
    for (int guard = 0; guard < 8 && !finished(); ++guard) {
        const Step& step = steps_[index_];
        // The clock starts in the frame that first reaches the step, so a drag with a time above
        // zero begins at t = 0, on its starting point.
        if (stepStart_ < 0) stepStart_ = platform::Time::time;
        const double elapsed = platform::Time::time - stepStart_;
        bool done = false;
        switch (step.kind) {
            case Step::Kind::Press: {
                // A lift in this frame is fed first: a press in the same
                // frame would hide it, and the game would never let go.
                if (wasPressed && !pressed_) break;
                Vector3 world;
                if (step.hand ? !HandOnScreen(step.ball, pointer_, world)
                              : !BallOnScreen(step.ball, pointer_, world)) {
                    Fail(std::string(step.hand ? "there is no manipulator hand " : "there is no ball ") +
                         std::to_string(step.ball));
                    break;
                }
                pressed_ = true;
                // The next drag starts from the ball's place in the world, not from a screen
                // point.
                dragFrom_ = world;
                done = true;
                break;
            }
            case Step::Kind::Drag: {
                // A drag of zero seconds gives t = 1 at once and so ends in its first frame. With
                // 0.5 seconds, t is 0.5 after 0.25 seconds.
                const float t = step.seconds > 0 ? std::clamp(static_cast<float>(elapsed / step.seconds), 0.0f, 1.0f) : 1;
                const Vector3 target(step.to, 0);
                // The point is mixed in world space and projected again each frame, so the path in
                // the world holds even if the camera moves. Halfway from x = 0 to x = 2 the
                // pointer is over x = 1.
                pointer_ = ToScreen(glm::mix(dragFrom_, target, t));
                if (t >= 1) {
                    // A drag that follows directly goes on from this target, wherever the ball
                    // itself has got to.
                    dragFrom_ = target;
                    done = true;
                }
                break;
            }
            case Step::Kind::Release:
                pressed_ = false;
                done = true;
                break;
            case Step::Kind::WaitSeconds:
                done = elapsed >= step.seconds;
                break;
            case Step::Kind::WaitStuck: {
                const GameCore* core = PlayerData::gameCore.get();
                // A ball that is not there counts as not stuck yet, so the step fails only when
                // its timeout has passed.
                const BallMover* b = core && step.ball >= 0 && step.ball < static_cast<int>(core->balls().size())
                                         ? core->balls()[step.ball].get()
                                         : nullptr;
                done = b && b->currentState() == BallState::Sticked;
                // The state is tested before the time, so a ball found stuck in a late frame still
                // passes.
                if (!done && elapsed > step.timeout) Fail("ball " + std::to_string(step.ball) + " did not stick");
                break;
            }
            case Step::Kind::WaitWon:
                // A win seen at the start of Poll has already ended the script, so in effect this
                // step is left to hold the pointer state and to time out.
                done = GameManager::isWin;
                if (!done && elapsed > step.timeout) Fail("the level was not won");
                break;
            case Step::Kind::WaitLost:
                done = GameManager::isLost;
                if (!done && elapsed > step.timeout) Fail("the level was not lost");
                break;
        }
        // An unfinished step stays current for the next frame. Fail also leaves done false, which
        // keeps Next from moving index_ past the end.
        if (!done) break;
        Next();
        // A drag or wait begins in the next frame, so the press is seen first.
        if (step.kind == Step::Kind::Press) break;
    }
    // This runs on each call, also after the last step, so a script that ends on a press or a drag
    // keeps the pointer down.
    platform::Pointer::Feed(pressed_, pointer_);
}
