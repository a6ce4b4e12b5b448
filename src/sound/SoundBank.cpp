/*
 * Builds clips on demand and keeps them in one shared store. Clip and MenuMusic fill an empty slot
 * at the first request and return the same object afterwards; Prepare fills the slots ahead of
 * time, and Play goes through Clip.
 */
#include "sound/SoundBank.h"

#include <array>
#include <memory>

namespace sound {

namespace {

struct Clips {
    std::array<std::unique_ptr<platform::SoundClip>, kSfxCount> effects;
    std::unique_ptr<platform::SoundClip> music;
};

Clips& Bank() {
    // A function-local static is built at the first call, so static initialisation order does not
    // matter.
    static Clips clips;
    return clips;
}

}  // namespace

const platform::SoundClip& SoundBank::Clip(Sfx sfx) {
    auto& clip = Bank().effects[static_cast<int>(sfx)];
    if (!clip) {
        platform::SoundClip::Options options;
        options.variants = IsLoop(sfx) ? 1 : kPitchVariants;
        options.pitchSpread = kPitchSpread;
        clip = std::make_unique<platform::SoundClip>(SfxName(sfx), Synthesise(sfx), options);
    }
    return *clip;
}

const platform::SoundClip& SoundBank::MenuMusic() {
    auto& clip = Bank().music;
    if (!clip)
        clip = std::make_unique<platform::SoundClip>("menu-music", SynthesiseMenuMusic(),
                                                     platform::SoundClip::Options{1, 0});
    return *clip;
}

void SoundBank::Prepare() {
    for (int i = 0; i < kSfxCount; ++i)
        Clip(static_cast<Sfx>(i));
    MenuMusic();
}

platform::Voice SoundBank::Play(Sfx sfx, float volume) {
    // Tested before Clip, so nothing is synthesised for a sound that would not be heard.
    if (!platform::Audio::IsOpen() || platform::Audio::muted()) return {};
    return platform::Audio::Play(Clip(sfx), volume);
}

}  // namespace sound
