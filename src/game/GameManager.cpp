/*
 * Moves a level from started to won or lost through static flags, and carries each change on to
 * analytics, the input switch and the game events. MakeWin and MakeLost act only while no ending
 * is recorded; SkipLevel can still turn a loss into a win, through the same RecordWin that MakeWin
 * uses. Pausing and scaling time are refused after an ending, while ContinueGame always works.
 */
#include "game/GameManager.h"

#include "analytics/ProgressEvents.h"
#include "game/GameDelegate.h"
#include "game/PlayerData.h"
#include "input/ControllerInputs.h"
#include "levels/LevelsData.h"
#include "platform/core/Fields.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

using platform::Time;

void GameManager::Awake() {
    PlayerData::gameManager = this;
    Initialize();
}

void GameManager::Initialize() {
    Time::timeScale = 1;
    defaultScale = 1;
    platform::Screen::sleepTimeout = platform::SleepTimeout::NeverSleep;
}

void GameManager::OnDestroy() {
    // The flags are static, so an ending left set here would make isFinished true for the next
    // manager and block its win and loss.
    isStarted = false;
    isWin = false;
    isLost = false;
}

void GameManager::StartGame() {
    isStarted = true;
    // Input is on and isStarted is set before the start event, so its listeners find both in
    // place.
    input::ControllerInputs::enableInputs = true;
    const int playerLevel = levelsData()->playerLevel();
    const int idLevel = levelsData()->idLevel();
    apps::ProgressEvents::OnLevelStarted(playerLevel, idLevel);
    GameDelegate::InvokeOnStart();
}

void GameManager::MakeWin() {
    if (isFinished()) return;
    RecordWin();
}

// A rewarded video pays once per lost level: a second reward, or one with
// the level won or still in play, changes nothing.
bool GameManager::SkipLevel() {
    // A skip sets isWin but leaves isLost true, so a second call stops at the isWin test.
    if (!isLost || isWin) return false;
    RecordWin();
    return true;
}

void GameManager::RecordWin() {
    // Set before anything is raised, so a MakeWin or MakeLost called from a listener returns at
    // once.
    isWin = true;
    // Read before progress moves on, so the event names the level just played.
    const int playerLevel = levelsData()->playerLevel();
    const int idLevel = levelsData()->idLevel();
    levelsData()->OnWin();
    apps::ProgressEvents::OnLevelCompleted(playerLevel, idLevel);
    input::ControllerInputs::enableInputs = false;
    GameDelegate::InvokeOnWin();
}

void GameManager::MakeLost() {
    if (isFinished()) return;
    isLost = true;
    // Taken before OnLost runs, so the event carries the values as they stood during play.
    const int playerLevel = levelsData()->playerLevel();
    const int idLevel = levelsData()->idLevel();
    levelsData()->OnLost();
    apps::ProgressEvents::OnLevelFieled(playerLevel, idLevel);
    input::ControllerInputs::enableInputs = false;
    GameDelegate::InvokeOnLose();
}

void GameManager::PauseGame() {
    if (!isFinished()) Time::timeScale = 0;
}

void GameManager::PauseSlow01() {
    // Game time almost stops but the scale is not zero: one real second advances it by 0.0001 s.
    if (!isFinished()) Time::timeScale = 0.0001f;
}

void GameManager::SetTimeScale(float scale) {
    if (!isFinished()) Time::timeScale = scale;
}

void GameManager::ContinueGame() {
    // No isFinished test here, so a pause made before an ending can still be lifted after it.
    Time::timeScale = defaultScale;
}

void GameManager::Validate(platform::ValidationReport& report) {
    if (!_levelsData)
        report.Problem("_levelsData", "the game manager needs the level progress asset");
    // The game manager goes last among its siblings.
    platform::Transform& t = transform();
    const auto& siblings = t.parent() ? t.parent()->children() : platform::World::Get().roots();
    // The order is corrected on the spot and still reported. Without a parent, the world's root
    // objects count as the siblings.
    if (!siblings.empty() && siblings.back() != &t) {
        t.SetAsLastSibling();
        report.Problem("", "the game manager must be the last object among its siblings");
    }
}

void GameManager::Describe(platform::Fields& f) {
    f("_levelsData", _levelsData);
}

void GameManager::Reset() {
    isStarted = isWin = isLost = false;
    defaultScale = 1;
}

static platform::StaticReset s_reset{&GameManager::Reset};
GLOOP_REGISTER(GameManager, "GameManager");
