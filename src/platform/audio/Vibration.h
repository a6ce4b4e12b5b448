#pragma once
// Vibration through SDL: a game controller's rumble, or else a haptic
// device's rumble; in the browser, navigator.vibrate where the browser has it. Pulses are short and queued by time (a double pulse is
// two pulses and a gap), played from Update. Without a device, or switched
// off, every call is a no-op; the first Open logs which it found.

#include <cstdint>
#include <vector>

namespace platform {

class Vibration {
public:
    struct Pulse {
        float strength = 0.5f;  // 0..1
        int milliseconds = 40;
        int delayMilliseconds = 0;  // after the pulse before it
    };

    // Looks for a device; true when one can vibrate.
    static bool Open();
    static void Close();
    static bool HasDevice();

    // Off: queued pulses are dropped and new ones refused.
    static void SetEnabled(bool enabled);
    static bool enabled();

    // Plays pulses one after another, starting now. Before Open (no device
    // asked for, as in tests) they are still timed and counted.
    static void Play(const std::vector<Pulse>& pulses);
    static void ShortPulse() { Play({{0.45f, 35, 0}}); }
    static void DoublePulse() { Play({{0.6f, 60, 0}, {0.6f, 60, 110}}); }

    // Once a frame with the real time in milliseconds: starts pulses that are due.
    static void Update(uint64_t nowMilliseconds);
    static void Update();
    // Pulses started so far (those a device played, or would have).
    static int pulsesStarted();

    static void Reset();
};

}  // namespace platform
