// Clips as the mixer will play them: pitch variants by resampling, levels,
// and WAV files in and out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundClip.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

TEST(Resample, LengthAndLevelFollowThePitch) {
    struct Case {
        const char* what;
        std::vector<float> source;
        float pitch;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // Pitch 1 is the source itself.
        {"unchanged", {0, 1, -1, 0.5f}, 1, {0, 1, -1, 0.5f}},
        // Faster: every other sample; slower: the points between are interpolated.
        {"an octave up", {0, 1, 2, 3, 4}, 2, {0, 2, 4}},
        {"an octave down", {0, 1, 2}, 0.5f, {0, 0.5f, 1, 1.5f, 2}},
        // Between two samples of opposite sign the result stays within them.
        {"no overshoot", {1, -1, 1}, 0.5f, {1, 0, -1, 0, 1}},
        {"empty", {}, 1.05f, {}},
        {"no pitch", {1, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> out = Resample(c.source, c.pitch);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << i;
    }
}

TEST(SoundClip, VariantsSpreadThePitchEvenlyAndKeepTheLevel) {
    std::vector<float> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(i * 0.05f);
    const SoundClip clip("tone", tone, SoundClip::Options{5, 0.1f});
    ASSERT_EQ(clip.variantCount(), 5);
    const float pitches[] = {0.9f, 0.95f, 1, 1.05f, 1.1f};
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(clip.pitch(v), pitches[v], 1e-6f);
        // Stereo, both channels alike, the length scaled by the pitch.
        const std::vector<int16_t>& pcm = clip.samples(v);
        EXPECT_NEAR(pcm.size() / 2.0, tone.size() / pitches[v], 1.0);
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
            ASSERT_EQ(pcm[i], pcm[i + 1]);
        EXPECT_LE(clip.peak(v), 0.5f + 1e-4f);
        EXPECT_GT(clip.peak(v), 0.49f);
    }
    // The lowest pitch is the longest.
    EXPECT_NEAR(clip.seconds(), 4410 / 0.9f / 44100, 1e-4f);
}

TEST(SoundClip, SamplesPastFullScaleAreClipped) {
    const SoundClip clip("hot", {2, -3, 0.5f}, SoundClip::Options{1, 0});
    EXPECT_EQ(clip.samples(0), (std::vector<int16_t>{32767, 32767, -32767, -32767, 16384, 16384}));
    EXPECT_FLOAT_EQ(clip.peak(), 1);
}

TEST(SoundClip, AWavFileReadsBackAsTheSameSound) {
    testing_support::TempDir dir;
    // A stereo file at 22.05 kHz: read back as mono at the device's rate.
    std::vector<int16_t> stereo;
    for (int i = 0; i < 2205; ++i) {
        const auto s = static_cast<int16_t>(16000 * std::sin(i * 0.1));
        stereo.push_back(s);
        stereo.push_back(s);
    }
    std::string error;
    ASSERT_TRUE(WriteWav(dir.path() / "tone.wav", stereo.data(), stereo.size(), 2, 22050, error))
        << error;
    const std::unique_ptr<SoundClip> clip =
        SoundClip::LoadWav(dir.path() / "tone.wav", SoundClip::Options{1, 0}, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_NEAR(clip->seconds(), 0.1f, 0.002f);
    EXPECT_NEAR(clip->peak(), 16000 / 32767.0f, 0.02f);

    EXPECT_EQ(SoundClip::LoadWav(dir.path() / "missing.wav", {}, error), nullptr);
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    dir.Write("bad.wav", "not a wav file");
    EXPECT_EQ(SoundClip::LoadWav(dir.path() / "bad.wav", {}, error), nullptr);
}

}  // namespace
