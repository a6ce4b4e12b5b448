/*
 * Wraps a scene object as a window that is shown and hidden through its active state, with a
 * caption added on top. The caption's destroy hook tells the window that its object has gone, and
 * onLost passes this on if the window was showing.
 */
#include "apps/ads/adsview/Window.h"

#include <cmath>

#include "analytics/exception/ArgumentNullException.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace apps::adsview {

Window::Window(platform::SceneObject* sceneObject) {
    if (!sceneObject)
        throw exception::ArgumentNullException("The scene object of the window has a null value.");
    object_ = platform::Ref<platform::SceneObject>(sceneObject);
    platform::World::Get().KeepAcrossLoads(sceneObject);
    _text = platform::Ref<GUIText>(sceneObject->AddComponent<GUIText>());
    const int w = platform::Screen::width, h = platform::Screen::height;
    // A rectangle of no size at the screen centre: the middle-centre alignment spreads the text
    // around that point.
    _text->Initialize("", {static_cast<float>(w / 2), static_cast<float>(h / 2), 0, 0});
    _text->onDestroyed = [this] {
        lost_ = true;  // the object is going: leave its active state alone
        // A hidden window goes without a report. The handler is moved to a local because it may
        // replace, and so destroy, this window.
        if (isEnable_ && onLost) {
            isEnable_ = false;
            if (auto lost = std::move(onLost)) lost();
        }
    };
    HideWindow();
}

Window::~Window() {
    // Unhooked before Destroy, so that the owner's own teardown is not reported as a lost ad.
    if (GUIText* text = _text.get()) text->onDestroyed = nullptr;
    if (platform::SceneObject* o = object_.get(); o && platform::World::Exists())
        platform::World::Get().Destroy(o);
}

const std::string& Window::caption() const {
    // Static, so the returned reference stays valid when the caption is gone.
    static const std::string none;
    return _text ? _text->text() : none;
}

void Window::ShowWindow(const std::string& placementName) {
    if (_text) _text->SetText(placementName);
    isEnable_ = true;
    if (object_ && !lost_) object_->SetActive(true);
}

void Window::HideWindow() {
    if (_text) _text->SetText("");
    isEnable_ = false;
    if (object_ && !lost_) object_->SetActive(false);
}

}  // namespace apps::adsview
