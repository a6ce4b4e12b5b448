#pragma once
// Example: the ads manager's calls and free analytics events behind buttons.
// A rewarded video writes its reward into the input field.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/InputField.h"

namespace examples {

class ExampleScript : public platform::Behaviour {
public:
    platform::Ref<platform::ui::InputField> inputField;
    // What the buttons without arguments load and send.
    int sceneIndex = 0;
    std::string eventName = "Examples";

    void Describe(platform::Fields& f) override;

    void ShowRewardedVideo();
    void OnCompletedRewardedVideo();
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    // Replaces the current scene by the one at `index` in the build list; an
    // index outside it is logged and refused with false.
    bool LoadScene(int index);
    // A design event named by the input field's text, value 1.
    void SendEvent();
    // A completed progress event for `eventName`, level 0, score 1.
    void SendEvent(const std::string& eventName);

    // The buttons' forms.
    void LoadSceneButton() { LoadScene(sceneIndex); }
    void SendNamedEvent() { SendEvent(eventName); }
};

}  // namespace examples
