/*
 * Writes one label per row on every GUI pass, reading the game manager's static state afresh, so
 * it needs no subscription and keeps no copy.
 */
#include "examples/ScreenShowExample.h"

#include "game/GameManager.h"
#include "platform/scene/Registry.h"
#include "ui/GUIDisplay.h"

namespace examples {

GLOOP_REGISTER(ScreenShowExample, "ScreenShowExample");

namespace {
const char* Flag(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// An index outside 0 to 2 gives an empty text. A new case here also needs the loop bound in OnGUI
// raised.
std::string ScreenShowExample::Row(int index) {
    switch (index) {
        case 0:
            return std::string("Level playing: ") + Flag(::GameManager::isPlaying());
        case 1:
            return std::string("Level lost: ") + Flag(::GameManager::isLost);
        case 2:
            return std::string("Level win: ") + Flag(::GameManager::isWin);
    }
    return {};
}

void ScreenShowExample::OnGUI() {
    for (int row = 0; row < 3; ++row)
        engine::GUIDisplay::MakeLabel(Row(row), row, engine::GUIDisplay::blue,
                                      engine::GUISide::Left);
}

}  // namespace examples
