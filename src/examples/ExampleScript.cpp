/*
 * Puts the ads manager, the events logger and scene loading behind UI buttons. The registered
 * actions take no arguments, so LoadSceneButton and SendNamedEvent pass the fields sceneIndex and
 * eventName on to the methods that need them. The rewarded video alone reports back, through a
 * callback.
 */
#include "examples/ExampleScript.h"

#include "analytics/EventsLogger.h"
#include "apps/ads/ADSManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiEvent.h"

namespace examples {

GLOOP_REGISTER(ExampleScript, "ExampleScript");
GLOOP_UI_ACTION(ExampleScript, ShowRewardedVideo);
GLOOP_UI_ACTION(ExampleScript, ShowInterstitial);
GLOOP_UI_ACTION(ExampleScript, ShowBanner);
GLOOP_UI_ACTION(ExampleScript, HideBanner);
GLOOP_UI_ACTION(ExampleScript, LoadSceneButton);
GLOOP_UI_ACTION(ExampleScript, SendNamedEvent);
// SendEvent has two overloads, so the cast picks the one without arguments; the bare member name
// would be ambiguous here.
static const bool s_sendEvent = platform::ui::UiActions<>::Add<ExampleScript>(
    "SendEvent", static_cast<void (ExampleScript::*)()>(&ExampleScript::SendEvent));

void ExampleScript::Describe(platform::Fields& f) {
    f("inputField", inputField)("sceneIndex", sceneIndex)("eventName", eventName);
}

void ExampleScript::ShowRewardedVideo() {
    // The callback keeps a Ref and tests it before the call, because it may run after this
    // component has gone.
    apps::ADSManager::ShowRewardedVideo("Coins3X", [self = platform::Ref<ExampleScript>(this)] {
        if (self) self->OnCompletedRewardedVideo();
    });
}

void ExampleScript::OnCompletedRewardedVideo() {
    if (inputField) inputField->SetText("OnCompletedRewardedVideo");
}

void ExampleScript::ShowInterstitial() {
    apps::ADSManager::ShowInterstitial("OnFinished");
}

void ExampleScript::ShowBanner() {
    apps::ADSManager::DisplayBanner();
}

void ExampleScript::HideBanner() {
    apps::ADSManager::HideBanner();
}

bool ExampleScript::LoadScene(int index) {
    const auto& scenes = platform::Content::Get().project().buildScenes;
    // The negative test comes before the cast to size_t below. With 3 scenes, 0 to 2 pass, while
    // -1 and 3 are refused.
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        platform::Log::Error("LoadScene: no scene with build index " + std::to_string(index) +
                             " (" + std::to_string(scenes.size()) + " in the build)");
        return false;
    }
    platform::Scenes::Load(scenes[static_cast<size_t>(index)], false);
    return true;
}

void ExampleScript::SendEvent() {
    // Without an input field the event still goes out, with an empty name.
    apps::EventsLogger::CustomEvent(inputField ? inputField->text() : std::string(), 1);
}

void ExampleScript::SendEvent(const std::string& name) {
    apps::EventsLogger::ProgressEvent(apps::ProgressionStatus::Complete, name, 0, 1);
}

}  // namespace examples
