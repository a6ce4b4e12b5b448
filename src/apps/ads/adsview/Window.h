#pragma once
// One simulated advertisement on screen: a scene object kept across scene
// loads that carries the ad's GUI behaviours and a caption with the
// placement. Shown and hidden by activating the object.

#include <functional>
#include <string>

#include "apps/ads/adsview/GUIText.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace apps::adsview {

class Window {
public:
    // Takes the object (a null one throws ArgumentNullException) and hides it.
    explicit Window(platform::SceneObject* sceneObject);
    // Destroys the object (if the world still has it), without telling anyone.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isEnable() const { return isEnable_; }
    void ShowWindow(const std::string& placementName);
    void HideWindow();

    // False once the object has been destroyed from outside.
    bool exists() const { return static_cast<bool>(object_) && !lost_; }
    platform::SceneObject* sceneObject() const { return object_.get(); }
    const std::string& caption() const;
    // Called once if the object is destroyed while the window is shown.
    std::function<void()> onLost;

private:
    bool isEnable_ = false;
    bool lost_ = false;
    platform::Ref<platform::SceneObject> object_;
    platform::Ref<GUIText> _text;
};

}  // namespace apps::adsview
