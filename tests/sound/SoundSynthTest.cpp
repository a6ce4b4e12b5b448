// The synthesised clips: each effect short, audible, under the music and
// free of clicks at its ends; loops and the music join without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound/SoundBank.h"
#include "sound/SoundSynth.h"

using namespace sound;

namespace {

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::abs(v));
    return p;
}

// The largest step between neighbouring samples: a seam or click is a step
// far above what the sound's own waveform takes.
float LargestStep(const std::vector<float>& s) {
    float d = 0;
    for (size_t i = 1; i < s.size(); ++i)
        d = std::max(d, std::abs(s[i] - s[i - 1]));
    return d;
}

TEST(SoundSynth, EveryEffectIsShortAudibleAndUnderTheMusic) {
    const float music = Peak(SynthesiseMenuMusic());
    EXPECT_NEAR(music, kMusicPeak, 1e-4f);
    for (int i = 0; i < kSfxCount; ++i) {
        const Sfx sfx = static_cast<Sfx>(i);
        SCOPED_TRACE(SfxName(sfx));
        const std::vector<float> s = Synthesise(sfx);
        ASSERT_FALSE(s.empty());
        const float peak = Peak(s);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, kEffectPeakLimit);
        EXPECT_LT(peak, music);
        // The clip as played: its slowest pitch variant is its longest.
        const platform::SoundClip& clip = SoundBank::Clip(sfx);
        EXPECT_LT(clip.seconds(), kEffectMaxSeconds);
        EXPECT_LE(clip.peak(), kEffectPeakLimit + 1e-4f);
        EXPECT_EQ(clip.variantCount(), IsLoop(sfx) ? 1 : SoundBank::kPitchVariants);
        // The same sound on every run.
        EXPECT_EQ(Synthesise(sfx), s);
    }
}

TEST(SoundSynth, EffectsEndInSilenceAndLoopsWithoutASeam) {
    for (int i = 0; i < kSfxCount; ++i) {
        const Sfx sfx = static_cast<Sfx>(i);
        SCOPED_TRACE(SfxName(sfx));
        const std::vector<float> s = Synthesise(sfx);
        if (IsLoop(sfx)) {
            // Last sample to first is a step like any other in the loop.
            EXPECT_LE(std::abs(s.front() - s.back()), 1.5f * LargestStep(s));
        } else {
            EXPECT_LT(std::abs(s.back()), 1e-3f);
            // It starts from silence: no click as it begins.
            EXPECT_LT(std::abs(s.front()), 0.02f);
        }
    }
    const std::vector<float> music = SynthesiseMenuMusic();
    EXPECT_NEAR(music.size() / 44100.0, 8.0, 1e-6);
    EXPECT_LE(std::abs(music.front() - music.back()), 1.5f * LargestStep(music));
}

TEST(SoundSynth, TheMusicIsCalmerThanAnyEffectIsLoud) {
    // A steady loop under the effects: its average level well below its peak.
    const std::vector<float> music = SynthesiseMenuMusic();
    double sum = 0;
    for (float v : music)
        sum += double(v) * v;
    const double rms = std::sqrt(sum / music.size());
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(rms, 0.5 * kMusicPeak);
}

}  // namespace
