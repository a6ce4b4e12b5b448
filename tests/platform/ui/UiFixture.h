/*
 * Sets the global screen size to 1080×1920 when a test's fixture is constructed, before SetUp
 * starts the runtime, and puts the old size back on destruction. The Make helpers spawn objects
 * into the running world, so a test that overrides SetUp must call StartRuntime() before using
 * them. MakeImage builds on MakeRect, and callers then adjust the returned component's fields.
 */
#pragma once
// A headless runtime with a screen of a chosen size and helpers that build
// canvases and widgets in code.

#include <string>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace ui_test {

class UiTest : public testing_support::RuntimeTest {
protected:
    UiTest() : savedWidth_(platform::Screen::width), savedHeight_(platform::Screen::height) {
        SetScreen(1080, 1920);
    }
    ~UiTest() override {
        platform::Screen::width = savedWidth_;
        platform::Screen::height = savedHeight_;
    }
    void SetUp() override { StartRuntime(); }

    // Rectangles and scale factors read after this call already follow the new size; the layout
    // tests run no frame in between.
    static void SetScreen(int w, int h) {
        platform::Screen::width = w;
        platform::Screen::height = h;
    }

    platform::ui::Canvas* MakeCanvas(const std::string& name = "canvas", float match = 0.5f) {
        platform::SceneObject* o = runtime().world().Spawn(name);
        auto* c = o->AddComponent<platform::ui::Canvas>();
        c->matchWidthOrHeight = match;
        o->AddComponent<platform::ui::GraphicRaycaster>();
        return c;
    }

    // A child with a rect transform: a fixed-size box centred at `center`
    // (canvas units, from the parent's bottom left).
    platform::ui::RectTransform* MakeRect(const std::string& name, platform::Transform& parent,
                                          platform::Vector2 center, platform::Vector2 size) {
        platform::SceneObject* o = runtime().world().Spawn(name, &parent);
        auto* r = o->AddComponent<platform::ui::RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
        // size. A center of {540, 960} with size {400, 200} covers x 340..740 and y 860..1060.
        // Tests that want stretching or another pivot overwrite these fields afterwards.
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0.5f, 0.5f};
        r->anchoredPosition = center;
        r->sizeDelta = size;
        return r;
    }

    platform::ui::Image* MakeImage(const std::string& name, platform::Transform& parent,
                                   platform::Vector2 center, platform::Vector2 size) {
        return MakeRect(name, parent, center, size)
            ->gameObject()
            ->AddComponent<platform::ui::Image>();
    }

private:
    int savedWidth_, savedHeight_;
};

}  // namespace ui_test
