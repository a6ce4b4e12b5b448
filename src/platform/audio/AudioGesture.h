#pragma once
// Browsers keep a page's sound suspended until the user touches or clicks
// it. The pointer reports every press here, and in the browser the first one
// (or a later one, after the browser suspended it again) resumes SDL's audio.
// On the desktop sound needs no gesture and a press changes nothing.

namespace platform {

class AudioGesture {
public:
    // A press of the pointer by a person (not a scripted one).
    static void OnPress();
    // Presses reported so far.
    static int presses();

    static void Reset();
};

}  // namespace platform
