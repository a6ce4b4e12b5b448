#include "platform/audio/AudioGesture.h"

#include "platform/core/StaticState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

int s_presses = 0;

StaticReset s_reset{&AudioGesture::Reset};

}  // namespace

void AudioGesture::OnPress() {
    ++s_presses;
#ifdef __EMSCRIPTEN__
    // SDL's audio plays through this context; resuming a running one does nothing.
    // clang-format off
    EM_ASM({
        var sdl = Module['SDL2'];
        var context = sdl && sdl.audioContext;
        if (context && context.state !== 'running') context.resume();
    });
    // clang-format on
#endif
}

int AudioGesture::presses() {
    return s_presses;
}

void AudioGesture::Reset() {
    s_presses = 0;
}

}  // namespace platform
