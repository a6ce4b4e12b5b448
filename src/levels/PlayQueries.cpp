// What a test in the browser page asks about the play (see PageQueries):
// which level is current, whether it is started, won or lost, whether the
// win panel is up, and where a canvas button is to be tapped.

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "platform/app/PageQueries.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/PanelWin.h"

using platform::Json;

namespace {

Json PagePoint(const platform::Vector2& screen) {
    const platform::Vector2 page = platform::PageQueries::ScreenToPage(screen);
    return Json{{"x", page.x}, {"y", page.y}};
}

// {"level": the current level's number (0 before one is loaded), "started",
//  "won", "lost", "winPanel": the win panel is shown, "playerLevel": the
//  saved progress (0 before the save is read), "switching": between levels}
Json Play(const Json&) {
    const core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    const auto* info = level ? level->levelContainer().levelInfo.get() : nullptr;
    bool winPanel = false;
    if (platform::World::Exists())
        winPanel = !platform::World::Get().FindObjectsOfType<core::ui::PanelWin>().empty();
    const data::LevelsData* progress =
        PlayerData::gameManager ? PlayerData::gameManager->levelsData() : nullptr;
    return Json{{"level", info ? info->idLevel() : 0},
                {"started", GameManager::isStarted},
                {"won", GameManager::isWin},
                {"lost", GameManager::isLost},
                {"winPanel", winPanel},
                {"playerLevel", progress ? progress->playerLevel() : 0},
                {"switching", PlayerData::switchingLevel}};
}

// {"name": "startButton"} → where the shown button of that name is on the
// page: {"found", "x", "y" (its centre), "width", "height", in CSS pixels}.
Json ButtonAt(const Json& args) {
    const std::string name = args.value("name", "");
    if (!platform::World::Exists()) return Json{{"found", false}};
    for (platform::ui::Button* b :
         platform::World::Get().FindObjectsOfType<platform::ui::Button>()) {
        const auto* graphic = b->GetComponent<platform::ui::Graphic>();
        if (b->gameObject()->name != name || !graphic) continue;
        const platform::Rect r = graphic->screenRect();
        const platform::Vector2 scale =
            platform::PageQueries::ScreenToPage(platform::Vector2(r.width, 0)) -
            platform::PageQueries::ScreenToPage(platform::Vector2(0, r.height));
        Json answer = PagePoint(r.center());
        answer["found"] = true;
        answer["width"] = scale.x;
        answer["height"] = scale.y;
        return answer;
    }
    return Json{{"found", false}};
}

const bool s_registered = [] {
    platform::PageQueries::Register("play", Play);
    platform::PageQueries::Register("button", ButtonAt);
    return true;
}();

}  // namespace
