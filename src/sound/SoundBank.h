#pragma once
// The game's clips, synthesised once on first use and kept for the run.
// Effects keep a few pitch variants (repeats vary a little); loops and the
// music keep one.

#include "platform/audio/Audio.h"
#include "platform/audio/SoundClip.h"
#include "sound/SoundSynth.h"

namespace sound {

class SoundBank {
public:
    static const platform::SoundClip& Clip(Sfx sfx);
    static const platform::SoundClip& MenuMusic();
    // Makes every clip now, so that no first play waits for one.
    static void Prepare();

    // Plays an effect at its level; an empty voice when there is no sound.
    static platform::Voice Play(Sfx sfx, float volume = 1);

    // How far apart the pitch variants of an effect go, each way.
    static constexpr float kPitchSpread = 0.05f;
    static constexpr int kPitchVariants = 5;
};

}  // namespace sound
