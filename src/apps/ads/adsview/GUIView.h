#pragma once
// The simulated advertisements are drawn by small GUI behaviours on the
// window's scene object. Each draws itself in the GUI pass while enabled,
// with the skin's font sized to the screen.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace apps::adsview {

class GUIView : public platform::Behaviour {
public:
    bool isEnable = false;
    // Called when the view's object goes away, so its window can tell an ad
    // that vanished from one that was closed.
    std::function<void()> onDestroyed;

    // Screen height over the reference 1920, read from the current screen.
    static float heightScaling();

    virtual void Initialize(const std::string& content, const platform::Rect& rect);
    virtual void Draw() = 0;

    void OnGUI() override;
    void OnDestroy() override;

    const std::string& content() const { return _content; }
    const platform::Rect& rect() const { return _rect; }

protected:
    std::string _content;
    platform::Rect _rect;
};

}  // namespace apps::adsview
