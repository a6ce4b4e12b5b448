/*
 * Reports a level's start, win or loss to analytics from UI buttons and then asks for an
 * interstitial. Only a win changes the level number.
 */
#include "examples/ExampleProgress.h"

#include "analytics/ProgressEvents.h"
#include "apps/ads/ADSManager.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiEvent.h"

namespace examples {

GLOOP_REGISTER(ExampleProgress, "ExampleProgress");
GLOOP_UI_ACTION(ExampleProgress, MakeStart);
GLOOP_UI_ACTION(ExampleProgress, MakeWin);
GLOOP_UI_ACTION(ExampleProgress, MakeLose);

namespace {
const char* const kLevelKey = "level id";
}

void ExampleProgress::Describe(platform::Fields& f) {
    f("currentLevel", currentLevel)("textLevel", textLevel);
}

void ExampleProgress::OnEnable() {
    // The stored number replaces whatever the scene set; with nothing stored it is 0.
    currentLevel = platform::StoredSettings::GetInt(kLevelKey, 0);
}

void ExampleProgress::MakeStart() {
    apps::ProgressEvents::OnLevelStarted(currentLevel, 0);
    apps::ADSManager::AutoShowInterstitial("MakeStart");
}

void ExampleProgress::MakeWin() {
    // Reported before the increment, so the event names the level just won: a win at level 4
    // reports 4 and stores 5.
    apps::ProgressEvents::OnLevelCompleted(currentLevel, 0);
    apps::ADSManager::AutoShowInterstitial("MakeWin");
    currentLevel += 1;
    // Written at once, since OnEnable reads the number back from here.
    platform::StoredSettings::SetInt(kLevelKey, currentLevel);
}

void ExampleProgress::MakeLose() {
    apps::ProgressEvents::OnLevelFieled(currentLevel, 0);
    apps::ADSManager::AutoShowInterstitial("MakeLose");
}

}  // namespace examples
