#pragma once
// The one switch that lets pointer input count, owned by the scene's input
// behaviour.

#include "platform/core/Component.h"

namespace input {

class ControllerInputs : public platform::Behaviour {
public:
    // False until the behaviour has woken.
    static bool isInited() { return s_isInited; }
    // Gates every pointer query of the game.
    static inline bool enableInputs = false;

    void Awake() override { Initialize(); }
    void Initialize();

    void Describe(platform::Fields& f) override;

    static void Reset();

private:
    static inline bool s_isInited = false;
    bool _initEnableInputs = true;
};

}  // namespace input
