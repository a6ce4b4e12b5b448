#pragma once
// The one place that decides whether pointer input counts: the switch, the
// static pointer queries, and the tracker and working plane it owns and
// steps. One in the main scene.

#include "input/ClickAndDrag.h"
#include "input/CrossInputs.h"
#include "input/DragingData.h"
#include "platform/core/Component.h"

namespace input {

class ControllerInputs : public platform::Behaviour {
public:
    // False until the behaviour has woken.
    static bool isInited() { return s_isInited; }
    // Gates every pointer query of the game.
    static inline bool enableInputs = false;

    // The primary pointer in this frame: Non = held, Down = went down, Up = went up.
    static bool OnMouse(MouseType mouseType);
    // Went down, is held or went up.
    static bool OnMouse();
    // As above; unless `ignoreUI`, a press (or any phase, for the second)
    // over a UI element of `graphicRaycaster` does not count.
    static bool OnMouse(MouseType mouseType,
                        const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
                        bool ignoreUI);
    static bool OnMouse(const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
                        bool ignoreUI);
    // The pointer is over a UI element of the ray caster. Asks neither
    // isInited nor the switch.
    static bool OnClickUI(const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster);

    void Awake() override { Initialize(); }
    void Initialize();
    void Update() override;
    void OnDisable() override;

    ClickAndDrag& screenInputs() { return _screenInputs; }
    CrossInputs& crossInputs() { return _crossInputs; }

    void Describe(platform::Fields& f) override;

    static void Reset();

private:
    // Both checks of every query; logs before wake.
    static bool Allowed();

    static inline bool s_isInited = false;
    platform::Ref<platform::ui::GraphicRaycaster> _graphicRaycaster;
    bool _initEnableInputs = true;
    ClickAndDrag _screenInputs;
    CrossInputs _crossInputs;
};

}  // namespace input
