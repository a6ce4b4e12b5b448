// Pictures of the house ads in the shipped game, drawn offscreen the way the
// window draws them: the menu with its banner, the lose panel, the rewarded
// video half-way and at its end, the level after the skip, and a paced
// interstitial. For people judging the look; nothing checks the pictures.
//
//   SDL_VIDEODRIVER=offscreen build/gloop_adpictures --out pictures/ads

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/LevelsManager.h"
#include "levels/VerifyLevels.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Runtime.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/HouseAdNetwork.h"
#include "player/GameCore.h"

namespace fs = std::filesystem;
using platform::Runtime;
using platform::services::HouseAdNetwork;

namespace {

// Owns what a picture needs and where it goes. Members are destroyed in reverse order, so the
// renderer goes before the window it draws into; keep the window declared first.
struct Camera {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::SceneRenderer> renderer;
    fs::path folder;

    // Draws the world at the window's pixel size, then the overlays on top, and reads the result
    // back into a PNG. A failed save is logged and the run goes on to the next picture.
    void Take(Runtime& rt, const std::string& name) {
        const int w = window->pixelWidth(), h = window->pixelHeight();
        renderer->Render(rt.world(), w, h);
        platform::RenderPipeline::DrawOverlays(w, h);
        std::string error;
        if (!platform::WritePng(platform::ReadFramebuffer(w, h), folder / (name + ".png"), error))
            platform::Log::Error("Picture {} not saved: {}", name, error);
        else
            fmt::print("{}\n", (folder / (name + ".png")).string());
        // Swapping comes after the read, since the back buffer's content is not dependable once it
        // has been presented.
        window->SwapBuffers();
    }
};

// True once a level can be played: balls exist, no switch is under way and the game is not
// finished. The null test on gameCore must stay first, because the next term dereferences it.
bool Placed() {
    return PlayerData::gameCore && !PlayerData::gameCore->balls().empty() &&
           !PlayerData::switchingLevel && core::level::LevelsManager::currentLevel() &&
           !GameManager::isFinished();
}

// Counts 60 frames to the second, matching the 1/60 given to the Runtime in main. The cast drops
// fractions and the extra frame makes up for it: 1.5 seconds gives 91 frames.
void RunSeconds(Runtime& rt, float seconds) {
    rt.RunFrames(static_cast<int>(seconds * 60) + 1);
}

// Null when the current network is of another type or there is none, so callers test the result.
HouseAdNetwork* Ads() {
    return dynamic_cast<HouseAdNetwork*>(platform::services::IAdNetwork::current());
}

// Clicks the ad's close button through the input hook, one frame pressed and two released. Does
// nothing without a house network.
void CloseCard(Runtime& rt) {
    HouseAdNetwork* ads = Ads();
    if (!ads) return;
    const platform::Vector2 gui = ads->CloseButtonRect().center();
    // The button's y is flipped against the screen height for the pointer: at height 1000, a
    // centre at y 100 is fed as 900.
    const platform::Vector2 at{gui.x, static_cast<float>(platform::Screen::height) - gui.y};
    auto saved = rt.hooks().pollInput;
    for (bool pressed : {true, false, false}) {
        // The lambda holds references to locals of this function, so the saved hook has to be put
        // back before returning.
        rt.hooks().pollInput = [&] { platform::Pointer::Feed(pressed, at); };
        rt.Frame();
    }
    rt.hooks().pollInput = saved;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pictures of the house ads in the shipped game"};
    std::string out = "ad-pictures", contentDir = GLOOP_ADPICTURES_CONTENT_DIR;
    app.add_option("--out", out, "Folder for the pictures");
    app.add_option("--content", contentDir, "Content folder");
    CLI11_PARSE(app, argc, argv);

    Camera camera;
    camera.folder = out;
    fs::create_directories(camera.folder);
    std::string error;
    platform::SkipUnreachableWayland();
    camera.window = platform::Window::Open(platform::Window::Options{}, error);
    if (!camera.window) {
        fmt::print(stderr, "no window: {}\n", error);
        return 1;
    }
    camera.renderer = std::make_unique<platform::SceneRenderer>();
    // The process id keeps simultaneous runs apart, and clearing the folder first makes the game
    // start without an earlier save.
    const fs::path data =
        fs::temp_directory_path() / fmt::format("gloop-adpictures-{}", ::getpid());
    fs::remove_all(data);
    Runtime rt(Runtime::Options{contentDir, data, 1234, 1.0f / 60.0f, false});
    if (!rt.Start() || !rt.RunUntil(Placed, 600)) {
        fmt::print(stderr, "the game did not start\n");
        return 1;
    }
    RunSeconds(rt, 2);
    camera.Take(rt, "1-menu-banner");

    levels::ClickButton(rt, "startButton");
    PlayerData::gameManager->MakeLost();
    RunSeconds(rt, 2);
    camera.Take(rt, "2-lose-panel");
    levels::ClickButton(rt, "skipButton");
    HouseAdNetwork* ads = Ads();
    // Without a house network the waits fall back to 5 seconds: 2.5 to the halfway picture, then
    // 2.7 more, just past the end.
    const float length = ads ? ads->settings().rewardedLength : 5;
    RunSeconds(rt, length * 0.5f);
    camera.Take(rt, "3-rewarded-halfway");
    RunSeconds(rt, length * 0.5f + 0.2f);
    camera.Take(rt, "4-rewarded-earned");
    CloseCard(rt);
    RunSeconds(rt, 1.5f);
    camera.Take(rt, "5-win-panel-after-skip");
    levels::ClickButton(rt, "nextButton");
    rt.RunUntil(Placed, 600);
    RunSeconds(rt, 1);
    camera.Take(rt, "6-next-level");

    // The second next press of the run brings the interstitial.
    levels::ClickButton(rt, "startButton");
    PlayerData::gameManager->MakeWin();
    RunSeconds(rt, 1.5f);
    levels::ClickButton(rt, "nextButton");
    RunSeconds(rt, 1);
    camera.Take(rt, "7-interstitial-countdown");
    // A second has already passed since the press, so waiting the whole countdown here lands about
    // a second after it ends.
    RunSeconds(rt, ads ? ads->settings().interstitialCountdown : 3);
    camera.Take(rt, "8-interstitial-closable");
    fs::remove_all(data);
    return 0;
}
