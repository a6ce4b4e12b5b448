/*
 * Smooths the frame time in Update and draws it as a label in row 0 from OnGUI.
 */
#include "ui/FPSDisplay.h"

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "ui/GUIDisplay.h"

namespace engine {

GLOOP_REGISTER(FPSDisplay, "engine.FPSDisplay");

void FPSDisplay::Describe(platform::Fields& f) {
    f("deltaTime", deltaTime);
}

void FPSDisplay::Update() {
    // Closes a tenth of the gap each frame. Starting from 0, a first frame of 16 ms reads as 1.6
    // ms, so early readings run low.
    deltaTime += (platform::Time::unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::text() const {
    return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

void FPSDisplay::OnGUI() {
    GUIDisplay::MakeLabel(text(), 0, GUIDisplay::blue);
}

}  // namespace engine
