#pragma once
// Replacing scene loads. A synchronous load is applied at the end of the
// current phase of the frame; an asynchronous one on the frame after it was
// asked for. Either way the old scene is torn down (except objects kept
// across loads) before the new scene's objects wake.

#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"

namespace platform {

class SceneManager {
public:
    SceneManager(World& world, Content& content);
    ~SceneManager();

    static SceneManager& Get();
    static bool Exists();

    void Load(std::string name, bool async);
    // Called by the frame loop: a synchronous request at each phase end,
    // asynchronous ones at the start of a frame. True when a scene loaded.
    bool ApplyPending(bool atFrameStart);
    // Loads at once (start-up, tests).
    bool LoadNow(const std::string& name);

    const std::string& activeName() const { return activeName_; }
    int activeHandle() const { return activeHandle_; }
    bool isLoading() const { return pending_.has_value(); }

    // Raised after each load, with the scene name.
    Event<const std::string&> onSceneLoaded;

private:
    struct Request {
        std::string name;
        bool async;
        int64_t frame;
    };
    World& world_;
    Content& content_;
    std::string activeName_;
    int activeHandle_ = 0;
    int nextHandle_ = 1;
    std::optional<Request> pending_;
};

// The facade the game uses.
struct Scenes {
    static void Load(const std::string& name, bool async) { SceneManager::Get().Load(name, async); }
    static const std::string& ActiveName() { return SceneManager::Get().activeName(); }
    static void KeepAcrossLoads(SceneObject* object) { World::Get().KeepAcrossLoads(object); }
};

}  // namespace platform
