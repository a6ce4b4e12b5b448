/*
 * Owns the world, content, scenes and physics of a run and advances them one frame at a time.
 * Frame sets the clock, polls input, runs as many fixed steps as the accumulated time covers, then
 * updates, draws and resumes the waiting routines. EndPhase closes most stages, so destroyed
 * objects and pending scene changes are dealt with between stages and not in the middle of one.
 * Outside subsystems join through hooks, which are tested before each call and may be left empty.
 */
#include "platform/app/Runtime.h"

#include <cassert>
#include <random>

#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/CallGuard.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Visibility.h"
#include "platform/scene/Registry.h"
#include "platform/storage/DataDirectory.h"

namespace platform {

namespace {
Runtime* g_runtime = nullptr;

// Zero means "pick one": two draws fill the high and low 32 bits.
uint64_t PickSeed(uint64_t requested) {
    if (requested != 0) return requested;
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}
}  // namespace

Event<>& Runtime::AfterFirstSceneLoad() {
    static Event<> e;
    return e;
}

// The seed is read from options_, not from the parameter, which has been moved from by then; this
// relies on options_ being declared before seed_.
Runtime::Runtime(Options options)
    : options_(std::move(options)),
      seed_(PickSeed(options_.seed)),
      content_(Content::Options{options_.contentDir, true}),
      scenes_(world_, content_) {
    assert(!g_runtime);
    g_runtime = this;
    // Error lines from guarded calls name types as content does.
    SetTypeNamer(&Registry::NameOf);
    // The folder has to be set first, as the log path and the removal of stale files both go by
    // it.
    if (!options_.dataDir.empty()) DataDirectory::Set(options_.dataDir);
    if (options_.logToFile) Log::SetFile(DataDirectory::Path() / "gloop.log");
    DataDirectory::RemoveStaleTemporaryFiles();
    Random::InitState(seed_);
    Time::Reset();
    // Set after the reset, so that the project's step length is the one that stays.
    Time::fixedDeltaTime = content_.project().physics.fixedDeltaTime;
    physics_ = std::make_unique<PhysicsWorld>(content_.project());
    hooks_.physics = [this] { physics_->Step(); };
    hooks_.contacts = [this] { physics_->ReportContacts(); };
    hooks_.visibility = [this] { Visibility::Update(world_); };
}

Event<>& Runtime::BeforeShutdown() {
    static Event<> e;
    return e;
}

// Shutdown handlers run while g_runtime is still set, so they can call Get. The members are
// destroyed after this body, when Exists already answers false.
Runtime::~Runtime() {
    BeforeShutdown().Invoke();
    if (options_.logToFile) Log::SetFile("");
    g_runtime = nullptr;
}

Runtime& Runtime::Get() {
    assert(g_runtime && "no Runtime");
    return *g_runtime;
}

bool Runtime::Exists() { return g_runtime != nullptr; }

bool Runtime::Start(const std::string& firstScene) {
    const std::string name = firstScene.empty() ? content_.project().firstScene : firstScene;
    if (!scenes_.LoadNow(name)) return false;
    // A failed load returns before this, so the event still fires on the first Start that
    // succeeds, and not again on later ones.
    if (!started_) {
        started_ = true;
        AfterFirstSceneLoad().Invoke();
    }
    return true;
}

void Runtime::EndPhase() {
    world_.FlushDestroys();
    // A scene change can destroy objects itself, hence the second flush.
    if (scenes_.ApplyPending(false)) world_.FlushDestroys();
}

void Runtime::FixedStep() {
    ++Time::fixedStepCount;
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedStep = true;
    // Code run inside the step reads the fixed length from deltaTime; the frame's own value is put
    // back at the end.
    const float frameDelta = Time::deltaTime;
    Time::deltaTime = Time::fixedDeltaTime;

    world_.RunFixedUpdate();
    EndPhase();
    if (hooks_.ropes) hooks_.ropes();
    if (hooks_.physics) hooks_.physics();
    if (hooks_.contacts) hooks_.contacts();
    EndPhase();
    world_.routines().Resume(WaitKind::NextFixedStep);
    EndPhase();

    Time::deltaTime = frameDelta;
    Time::inFixedStep = false;
}

void Runtime::Frame(float seconds) {
    // The clock.
    ++Time::frameCount;
    Time::unscaledDeltaTime = seconds;
    Time::deltaTime = seconds * Time::timeScale;
    Time::unscaledTime += seconds;
    Time::time += Time::deltaTime;

    // 1. Pointer and window events.
    if (hooks_.pollInput) hooks_.pollInput();
    // 2. Pending scene loads.
    if (scenes_.ApplyPending(true)) world_.FlushDestroys();
    // 3. Start.
    world_.RunStarts();
    EndPhase();
    // 4. Fixed steps, as many as scaled time asks for.
    accumulator_ += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    int steps = 0;
    // At least one step is allowed, even if the project says zero or less.
    const int maxSteps = std::max(1, content_.project().physics.maxStepsPerFrame);
    // The small tolerance keeps rounding from delaying a step that is due. With a step of 0.02 and
    // 0.05 accumulated, two steps run and 0.01 is left, giving an alpha of 0.5.
    while (accumulator_ + 1e-9 >= step && steps < maxSteps) {
        accumulator_ -= step;
        FixedStep();
        ++steps;
    }
    // With a cap of 2 and a step of 0.02, 0.1 accumulated leaves 0.06 after two steps and is
    // dropped, while 0.05 leaves 0.01, which is kept.
    if (steps == maxSteps && accumulator_ > step) accumulator_ = 0;  // too slow: drop the backlog
    physics_->interpolationAlpha = static_cast<float>(std::clamp(accumulator_ / step, 0.0, 1.0));
    // 5. Update, routines, delayed calls, LateUpdate.
    world_.RunUpdate();
    EndPhase();
    world_.routines().Resume(WaitKind::NextFrame);
    world_.routines().Resume(WaitKind::Seconds);
    world_.routines().Resume(WaitKind::RealSeconds);
    EndPhase();
    world_.RunDueInvokes();
    EndPhase();
    world_.RunLateUpdate();
    // 6. Deferred destroys; visibility.
    EndPhase();
    if (hooks_.visibility) hooks_.visibility();
    // 7. Render, the GUI pass, end-of-frame routines.
    if (hooks_.render) hooks_.render();
    world_.RunGUI();
    EndPhase();
    // These routines run after drawing, so what they change shows in the next frame at the
    // earliest.
    world_.routines().Resume(WaitKind::EndOfFrame);
    EndPhase();
    // 8. Sound volumes and due vibration pulses (no-ops without devices).
    Audio::Update();
    Vibration::Update();
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// `done` is not asked before the first frame, so a condition that already holds still costs one.
bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Frame();
        if (done()) return true;
    }
    return false;
}

}  // namespace platform
