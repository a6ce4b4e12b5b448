#pragma once
// The game's sounds, made from sine waves, noise and envelopes at start: no
// sound files ship. Each effect is short and soft and peaks a little under
// the music, and the music is a loop of a few calm bars that joins
// seamlessly end to start.

#include <array>
#include <cstdint>
#include <vector>

namespace sound {

enum class Sfx : int {
    BallPicked,
    BallSticked,
    BallDropped,
    RopeStretched,
    Coin,
    BoxBroken,
    KeyUnlocked,
    ButtonPressed,
    LaserHum,  // a loop, played while a beam is near the player
    Explosion,
    Win,
    Lose,
    UiClick,
};
constexpr int kSfxCount = static_cast<int>(Sfx::UiClick) + 1;

const char* SfxName(Sfx sfx);
// Loops are made to join end to start and keep one pitch.
bool IsLoop(Sfx sfx);

// Mono samples at 44.1 kHz in [-1, 1], the same every time.
std::vector<float> Synthesise(Sfx sfx);
std::vector<float> SynthesiseMenuMusic();

// The loudest an effect may peak and the music's peak: every effect stays
// under the music.
constexpr float kEffectPeakLimit = 0.48f;
constexpr float kMusicPeak = 0.55f;
// The longest an effect may last, the quickest pitch variant included.
constexpr float kEffectMaxSeconds = 0.5f;

}  // namespace sound
