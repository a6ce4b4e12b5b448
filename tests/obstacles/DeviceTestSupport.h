#pragma once
// A fixture for device tests: content written by the test, a game manager
// that can lose the level, devices placed from JSON, and touchers on a
// chosen layer.

#include <string>

#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

namespace testing_support {

// A "Main" scene holding only a game manager over three levels of progress,
// so that a device reaching the body can lose the level.
inline void WriteGameManagerScene(TempDir& content) {
    content.Write("assets/Settings.json", R"({"type": "GameSettings", "totalLevels": 3})");
    content.Write("assets/Progress.json",
                  R"({"type": "data.LevelsData", "_gameSettings": {"asset": "assets/Settings.json"}})");
    content.Write("scenes/Main.json", R"({"objects": [{"id": "gm", "components": [
        {"type": "GameManager", "_levelsData": {"asset": "assets/Progress.json"}}]}]})");
}

class DeviceTest : public RuntimeTest {
protected:
    // Writes what the game manager needs and starts on a scene holding one,
    // so that the body's damage can lose the level.
    void StartWithGameManager() {
        WriteGameManagerScene(content);
        StartRuntime("Main");
        GameDelegate::onLose.Add(this, std::function<void()>([this] { ++losses; }));
    }
    // A fresh instance of `json` at `at`, woken.
    platform::SceneObject* Place(const std::string& json, const platform::Vector3& at = {0, 0, 0}) {
        const std::string path = "templates/Placed" + std::to_string(++placed_) + ".json";
        content.Write(path, json);
        std::string error;
        platform::Template* t = runtime().content().LoadTemplate(path, error);
        EXPECT_NE(t, nullptr) << error;
        return t ? platform::Instantiate(t, at, platform::IdentityRotation()) : nullptr;
    }
    template <class T>
    T* PlaceFor(const std::string& json, const platform::Vector3& at = {0, 0, 0}) {
        platform::SceneObject* root = Place(json, at);
        return root ? root->GetComponentInChildren<T>(true) : nullptr;
    }
    // A collider on `layer` far from everything, to hand to OnTriggerEnter.
    platform::Collider* Toucher(const std::string& layer, platform::Transform* parent = nullptr) {
        platform::SceneObject* o = runtime().world().Spawn("toucher " + layer, parent);
        if (!parent) o->transform().SetPosition({0, -100.0f - 10.0f * touchers_++, 0});
        o->layer = platform::Layers::NameToLayer(layer);
        return o->AddComponent<platform::SphereCollider>();
    }
    // Physics steps, one per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(platform::Time::fixedDeltaTime);
    }
    void Frames(int n, float seconds) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(seconds);
    }

    int losses = 0;

private:
    int placed_ = 0;
    int touchers_ = 0;
};

}  // namespace testing_support
