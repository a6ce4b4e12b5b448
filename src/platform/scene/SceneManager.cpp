/*
 * Replaces one scene with another, either at once or through a single pending request that the
 * frame loop applies. Load only records the request; ApplyPending decides when it is due and
 * passes it to LoadNow. Each successful load gets a new handle, which marks the scene's objects
 * for the next teardown.
 */
#include "platform/scene/SceneManager.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneBuilder.h"

namespace platform {

namespace {
SceneManager* g_scenes = nullptr;
}

SceneManager::SceneManager(World& world, Content& content) : world_(world), content_(content) {
    assert(!g_scenes);
    g_scenes = this;
}

SceneManager::~SceneManager() {
    if (g_scenes == this) g_scenes = nullptr;
}

SceneManager& SceneManager::Get() {
    assert(g_scenes && "no SceneManager");
    return *g_scenes;
}

bool SceneManager::Exists() { return g_scenes != nullptr; }

void SceneManager::Load(std::string name, bool async) {
    // A later request replaces an earlier one that has not been applied yet.
    pending_ = Request{std::move(name), async, Time::frameCount};
}

bool SceneManager::ApplyPending(bool atFrameStart) {
    if (!pending_) return false;
    // An asynchronous request made in frame 100 waits for the start of frame 101 or later.
    if (pending_->async && !(atFrameStart && Time::frameCount > pending_->frame)) return false;
    const std::string name = pending_->name;
    // Cleared before loading, so a Load called while the new scene wakes is kept as the next
    // request.
    pending_.reset();
    return LoadNow(name);
}

bool SceneManager::LoadNow(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    std::string error;
    // Fetched before the teardown, so a failure leaves the current scene running.
    const Json* doc = content_.Document(file, error);
    if (!doc) {
        Log::Error("The scene \"{}\" could not be loaded: {}: {}", name, file, error);
        return false;
    }
    // Tear the old scene down completely before anything new wakes.
    world_.DestroyScene(activeHandle_);
    world_.FlushDestroys();

    activeHandle_ = nextHandle_++;
    activeName_ = name;
    ValidationReport report;
    SceneBuilder builder(content_, world_, file, activeHandle_, report);
    std::vector<SceneObject*> roots = builder.Build(*doc);
    for (const auto& p : report.problems()) content_.Report(p);
    world_.Wake(roots);
    onSceneLoaded.Invoke(name);
    return true;
}

}  // namespace platform
