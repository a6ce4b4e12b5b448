/*
 * Generates a playable main scene as files in the test's content folder and runs it, so that UI
 * tests work on the real canvas with a few tiny levels. A test states what it needs in a SceneDoc;
 * Start() first writes the documents and then starts the runtime, which loads the scene from them.
 * From there a test finds objects by name, presses buttons with Click() and lets time pass with
 * RunSeconds().
 */
#pragma once
// A main scene around the shipped canvas: game manager, level manager, a
// small catalogue and the canvas template, on a 1080 × 1920 screen, with
// helpers that press the canvas's buttons through the pointer.

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/PlayerData.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "ui/MainCanvasManager.h"
#include "ui/Panel.h"

namespace ui_test {

// The defaults give level 1 of three levels without coins. Tests fill it with designated
// initializers, which must follow the order of declaration, so moving a field can break them.
struct SceneDoc {
    int playerLevel = 1;
    // Seconds of game time between the end of a level and its win or lose panel.
    float timeAndShowWinLosePanel = 0.5f;
    // How many level templates and assets are written, and also totalLevels in the settings.
    // playerLevel may be higher: tests start at level 12 or 13 with three levels.
    int catalogue = 3;
    // The main scene's coin collector, before the game manager as shipped.
    bool coinCollector = false;
    // Coins authored in each level.
    int levelCoins = 0;
};

// Keeps no pointers to scene objects: each helper searches the running world again, so it stays
// right across the reloads that buttons cause. A test that holds on to the canvas over a reload
// needs a Ref.
class MainSceneTest : public UiTest {
protected:
    // Overrides the inherited set-up with nothing, so a test can put saved data in place before it
    // calls Start().
    void SetUp() override {}

    // A file that cannot be opened gives an empty string and no failure here, so a wrong path only
    // shows once the copied document is used.
    static std::string Shipped(const std::string& relative) {
        std::ifstream in(std::string(GLOOP_TEST_CONTENT_DIR) + "/" + relative);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void Write(const SceneDoc& d) {
        content.Write("templates/ui/MainCanvas.json", Shipped("templates/ui/MainCanvas.json"));
        content.Write("templates/ui/LevelCell.json", Shipped("templates/ui/LevelCell.json"));
        content.Write("textures/ui/Star.png", Shipped("textures/ui/Star.png"));
        // The store screen under the canvas, with its cards and catalogues.
        for (const char* f : {"templates/ui/StoreScreen.json", "templates/ui/ProductCard.json"})
            content.Write(f, Shipped(f));
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(GLOOP_TEST_CONTENT_DIR) / "assets/store"))
            if (e.is_regular_file()) {
                // The path relative to the content folder is also the path to write to;
                // generic_string() keeps forward slashes on every platform.
                const std::string relative =
                    std::filesystem::relative(e.path(), GLOOP_TEST_CONTENT_DIR).generic_string();
                content.Write(relative, Shipped(relative));
            }
        content.Write("templates/ui/SettingsView.json", Shipped("templates/ui/SettingsView.json"));
        for (const char* sw : {"SoundSwitch", "VibrationSwitch"})
            content.Write(fmt::format("assets/settings/{}.json", sw),
                          Shipped(fmt::format("assets/settings/{}.json", sw)));
        content.Write("assets/CoinsData.json", Shipped("assets/CoinsData.json"));
        // In the fmt strings of this method a doubled brace prints a single one, and only an empty
        // pair takes a value.
        content.Write("assets/GameSettings.json",
                      fmt::format(R"({{"type": "GameSettings",
            "totalLevels": {}, "startRandomLevel": 0, "timeAndShowWinLosePanel": {}}})",
                                  d.catalogue, d.timeAndShowWinLosePanel));
        content.Write("assets/LevelsData.json", fmt::format(R"({{"type": "data.LevelsData",
            "_data": {{"idLevel": 0, "playerLevel": {}, "randomLevels": false}},
            "_gameSettings": {{"asset": "assets/GameSettings.json"}}}})",
                                                            d.playerLevel));
        std::string levels;
        // Level i gets a template and an info asset, both named L and i, which refer to each other
        // by path. Renaming one means changing the other.
        for (int i = 0; i < d.catalogue; ++i) {
            std::string coinRefs, coinObjects;
            for (int c = 0; c < d.levelCoins; ++c) {
                // The separator goes before every reference but the first, so two coins give a
                // list of coin0, coin1. The coin objects each lead with a comma instead, since
                // they follow the "level" object in the template.
                coinRefs += fmt::format(R"({}{{"ref": "coin{}"}})", c ? ", " : "", c);
                coinObjects += fmt::format(R"(, {{"id": "coin{}", "parent": "level"}})", c);
            }
            content.Write(fmt::format("templates/L{}.json", i),
                          fmt::format(R"({{"objects": [
                {{"id": "level", "components": [{{"type": "core.level.GameLevel",
                  "_levelContainer": {{"levelInfo": {{"asset": "assets/L{}.json"}}}}, "_levelSize": 5,
                  "_coinsGO": [{}]}}]}}{}]}})",
                                      i, coinRefs, coinObjects));
            // File names count from 0 and level ids from 1: L0 holds id 1, and with the default
            // catalogue L2 holds id 3.
            content.Write(fmt::format("assets/L{}.json", i),
                          fmt::format(R"({{"type": "LevelInfoSO", "_idLevel": {},
                "_levelPrefab": {{"template": "templates/L{}.json"}}}})",
                                      i + 1, i));
            levels += fmt::format(R"({}{{"asset": "assets/L{}.json"}})", i ? ", " : "", i);
        }
        content.Write("assets/LoaderManager.json",
                      fmt::format(R"({{"type": "core.loading.LoaderManager",
            "_settings": {{"asset": "assets/GameSettings.json"}},
            "_levelsData": {{"asset": "assets/LevelsData.json"}}, "_levels": [{}]}})",
                                  levels));
        // Carries its own trailing comma because it goes between the canvas and the game manager.
        // Left empty, it still gives valid JSON, as the canvas entry ends with a comma too.
        const std::string collector = d.coinCollector ? R"(
            {"id": "coins", "components": [{"type": "engine.coin.CoinCollector",
              "_coinsData": {"asset": "assets/CoinsData.json"}}]},)"
                                                      : "";
        // Joined from plain raw strings, not formatted, so the braces here are single. The ids
        // must match the references: "levels" points ahead to "gameManager", the last object.
        content.Write("scenes/Main.json", R"({"objects": [
            {"id": "camera", "position": [0, 0, -15], "components": [{"type": "Camera"}]},
            {"id": "levels", "components": [{"type": "core.level.LevelsManager",
              "_levelLoader": {"asset": "assets/LoaderManager.json"},
              "_settings": {"asset": "assets/GameSettings.json"},
              "_sceneContainer": {"gameManager": {"ref": "gameManager", "component": "GameManager"}}}]},
            {"id": "canvas", "template": "templates/ui/MainCanvas.json"},)" +
                                              collector + R"(
            {"id": "gameManager", "components": [{"type": "GameManager",
              "_levelsData": {"asset": "assets/LevelsData.json"}}]}]})");
    }

    // Can be called again within a test after StopRuntime(); tests that do so also reset the
    // static state in between.
    void Start(const SceneDoc& d = {}) {
        Write(d);
        StartRuntime("Main");
    }

    // Null when the world holds no canvas, so code that waits for a reload tests it first.
    core::ui::MainCanvasManager* canvas() {
        return runtime().world().FindObjectOfType<core::ui::MainCanvasManager>();
    }
    // The name of the panel shown, "" for none.
    std::string shown() {
        core::ui::Panel* p = canvas() ? canvas()->activatePanel() : nullptr;
        return p ? p->gameObject()->name : "";
    }

    // The first object of that name, active or not, in hierarchy order.
    platform::SceneObject* Find(const std::string& name) {
        for (platform::Transform* root : runtime().world().roots())
            if (platform::SceneObject* o = FindUnder(*root, name)) return o;
        return nullptr;
    }
    // Looks at the object itself, then at each child's whole subtree. A test can call it on one
    // object to search only below that.
    static platform::SceneObject* FindUnder(platform::Transform& t, const std::string& name) {
        if (t.gameObject()->name == name) return t.gameObject();
        for (platform::Transform* child : t.children())
            if (platform::SceneObject* o = FindUnder(*child, name)) return o;
        return nullptr;
    }
    // Null when no object has the name, and also when the first one found lacks the component; a
    // later object of the same name is not tried.
    template <class T>
    T* Find(const std::string& name) {
        platform::SceneObject* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Presses and releases the pointer on the button's centre, a frame each.
    void Click(const std::string& button) {
        auto* b = Find<platform::ui::Button>(button);
        // A failed ASSERT leaves only Click(), and the calling test goes on.
        ASSERT_TRUE(b) << button;
        ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << button << " is not on screen";
        // Taken once before the press, so the release lands on the same point even if the press
        // moves or hides the button.
        const platform::Vector2 at =
            b->GetComponent<platform::ui::Graphic>()->screenRect().center();
        for (bool pressed : {true, false}) {
            platform::Pointer::Feed(pressed, at);
            runtime().Frame();
        }
    }

    // Whole frames of 1/60 s until their sum reaches s, so the time is rounded up: 0.25 s is 15
    // frames, or one more if float rounding leaves the sum just short. Time::timeScale does not
    // change the number of frames.
    void RunSeconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60)
            runtime().Frame(1.0f / 60);
    }
};

}  // namespace ui_test
