/*
 * Queues vibration pulses by start time and sends each due one to the output that Open found: a
 * game controller, an SDL haptic device or the browser page. Play turns a list of pulses into
 * absolute SDL tick times and starts what is due at once; the rest wait until Update is called at
 * or after their time. The functions share one State object without a lock, so the calls must come
 * from one thread.
 */
#include "platform/audio/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

struct Due {
    // Start time on the SDL_GetTicks64 clock, in milliseconds, worked out by Play.
    uint64_t at = 0;
    Vibration::Pulse pulse;
};

struct State {
    // Set once Open has looked, even if it found nothing, so a second Open does not search again
    // until Close clears it.
    bool opened = false;
    bool enabled = true;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;
    bool browser = false;  // the page can call navigator.vibrate
    std::deque<Due> queue;
    // Counts pulses taken from the queue while enabled, also when Rumble had no device to send
    // them to.
    int started = 0;
};

State& S() {
    static State s;
    return s;
}

void Rumble(const Vibration::Pulse& p) {
    State& s = S();
#ifdef __EMSCRIPTEN__
    // The browser takes a length only: the strength has no say there.
    if (s.browser) EM_ASM({ navigator.vibrate($0); }, p.milliseconds);
#endif
    // SDL takes motor strength as 16 bits: 0.5 * 65535 = 32767.5, cut to 32767. The clamp keeps a
    // strength outside 0..1 from overflowing the cast.
    const auto strength = static_cast<Uint16>(std::clamp(p.strength, 0.0f, 1.0f) * 0xffff);
    if (s.controller)
        SDL_GameControllerRumble(s.controller, strength, strength,
                                 static_cast<Uint32>(p.milliseconds));
    else if (s.haptic)
        SDL_HapticRumblePlay(s.haptic, std::clamp(p.strength, 0.0f, 1.0f),
                             static_cast<Uint32>(p.milliseconds));
}

}  // namespace

bool Vibration::Open() {
    State& s = S();
    if (s.opened) return HasDevice();
    s.opened = true;
#ifdef __EMSCRIPTEN__
    // clang-format off
    s.browser = EM_ASM_INT({
        return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function';
    });
    // clang-format on
    Log::Info(s.browser ? "Vibration through the browser" : "No vibration: the browser has none");
    return s.browser;
#endif
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        Log::Info("No vibration: {}", SDL_GetError());
        return false;
    }
    // The first controller that can rumble wins; one that cannot is closed again at once, so only
    // the kept handle is left for Close to release.
    for (int i = 0; i < SDL_NumJoysticks() && !s.controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c))
            s.controller = c;
        else if (c)
            SDL_GameControllerClose(c);
    }
    // Tried only when no controller was kept. SDL needs a successful SDL_HapticRumbleInit before
    // SDL_HapticRumblePlay, so a device that fails it is closed too.
    for (int i = 0; i < SDL_NumHaptics() && !s.controller && !s.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            s.haptic = h;
        else if (h)
            SDL_HapticClose(h);
    }
    if (s.controller)
        Log::Info("Vibration on {}", SDL_GameControllerName(s.controller));
    else if (s.haptic)
        Log::Info("Vibration on {}", SDL_HapticName(SDL_HapticIndex(s.haptic)));
    else
        Log::Info("No vibration: no device that rumbles");
    return HasDevice();
}

void Vibration::Close() {
    State& s = S();
    if (!s.opened) return;
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.haptic) SDL_HapticClose(s.haptic);
    s.controller = nullptr;
    s.haptic = nullptr;
    s.queue.clear();
    // In the browser case Open returned before SDL_InitSubSystem, so the SDL subsystems must not
    // be quit here.
    if (s.browser) {
        s.browser = false;
        s.opened = false;
        return;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    s.opened = false;
}

bool Vibration::HasDevice() {
    return S().controller || S().haptic || S().browser;
}

void Vibration::SetEnabled(bool enabled) {
    State& s = S();
    s.enabled = enabled;
    if (enabled) return;
    s.queue.clear();
    // Clearing the queue stops only what is still to come; a pulse already running needs this
    // zero-strength call to end early.
    if (s.controller) SDL_GameControllerRumble(s.controller, 0, 0, 0);
    if (s.haptic) SDL_HapticRumbleStop(s.haptic);
#ifdef __EMSCRIPTEN__
    if (s.browser) EM_ASM({ navigator.vibrate(0); });
#endif
}

bool Vibration::enabled() {
    return S().enabled;
}

void Vibration::Play(const std::vector<Pulse>& pulses) {
    State& s = S();
    if (!s.enabled) return;
    // Without a device nothing is queued: no work for a silent run.
    if (!HasDevice() && s.opened) return;
    uint64_t at = s.queue.empty() ? SDL_GetTicks64() : s.queue.back().at;
    for (const Pulse& p : pulses) {
        // Negative delays and lengths count as 0, so times never step back and the queue stays
        // sorted. DoublePulse on an empty queue at tick 1000 gives starts at 1000 and 1000 + 60 +
        // 110 = 1170.
        at += static_cast<uint64_t>(std::max(0, p.delayMilliseconds));
        s.queue.push_back({at, p});
        at += static_cast<uint64_t>(std::max(0, p.milliseconds));
    }
    // Starts a pulse without a delay now, not at the next frame's Update.
    Update(SDL_GetTicks64());
}

void Vibration::Update(uint64_t now) {
    State& s = S();
    // Relies on the queue being sorted by time: the first pulse not yet due ends the loop. After a
    // long frame, several overdue pulses start in one call.
    while (!s.queue.empty() && s.queue.front().at <= now) {
        if (s.enabled) {
            Rumble(s.queue.front().pulse);
            ++s.started;
        }
        s.queue.pop_front();
    }
}

void Vibration::Update() {
    if (!S().queue.empty()) Update(SDL_GetTicks64());
}

int Vibration::pulsesStarted() {
    return S().started;
}

void Vibration::Reset() {
    Close();
    State& s = S();
    // Close returns early when Open was never called, yet Play may have queued pulses by then, so
    // the queue is cleared here as well.
    s.queue.clear();
    s.enabled = true;
    s.started = 0;
}

static StaticReset s_reset{&Vibration::Reset};

}  // namespace platform
