// The sound device over SDL2_mixer on the dummy driver: voices, the no-clip
// volume rule, mute, the voice limit, pitch variants, the recording, and a
// run with no device at all.

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundClip.h"
#include "support/AudioSupport.h"

using namespace platform;
using testing_support::DummyAudioTest;
using testing_support::ListenToMix;

namespace {

// A clip held at one level for `seconds` (long enough by default to outlast
// a busy machine's delays): however the voices line up, they add up exactly,
// so the mix's peak is the sum the volume rule must bound.
SoundClip Level(const char* name, float level, float seconds = 3, int variants = 1) {
    return SoundClip(name, std::vector<float>(static_cast<size_t>(seconds * 44100), level),
                     SoundClip::Options{variants, 0.05f});
}

constexpr int kFullScale = 32767;

class AudioTest : public DummyAudioTest {};

TEST_F(AudioTest, ManyVoicesAtOnceStayWithinFullScale) {
    struct Case {
        const char* what;
        int voices;
        int plays;
        float volume;
        float music;  // music volume; 0: none
        // The mix's expected peak as a fraction of full scale.
        float expected;
    };
    const Case cases[] = {
        // Under the ceiling nothing is turned down: the voices simply add.
        {"four quiet voices", 16, 4, 0.2f, 0, 4 * 0.2f * 0.9f},
        {"one loud voice", 16, 1, 1, 0, 0.9f},
        // Past it, every voice is turned down together to the ceiling.
        {"sixteen loud voices", 16, 16, 1, 0, Audio::kCeiling},
        {"sixteen loud voices over the music", 16, 16, 1, 1, Audio::kCeiling},
        // More plays than voices: the oldest give way, and the rule still holds.
        {"forty plays on sixteen voices", 16, 40, 1, 0.5f, Audio::kCeiling},
    };
    const SoundClip loud = Level("loud", 0.9f);
    const SoundClip music = Level("music", 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenAudio(c.voices));
        if (c.music > 0) Audio::PlayMusic(music, c.music);
        for (int i = 0; i < c.plays; ++i)
            ASSERT_TRUE(Audio::Play(loud, c.volume));
        EXPECT_EQ(Audio::PlayingEffects(), std::min(c.plays, c.voices));
        const testing_support::Mixed mixed = ListenToMix(0.2f);
        ASSERT_GT(mixed.samples, 0) << "the dummy device mixed nothing";
        EXPECT_EQ(mixed.atRail, 0);
        EXPECT_LT(mixed.peak, kFullScale);
        // Volumes are whole steps of 1/128, rounded down.
        EXPECT_LE(mixed.peak, c.expected * kFullScale + 1);
        EXPECT_GT(mixed.peak, (c.expected - 0.1f) * kFullScale);
        Audio::Close();
    }
}

TEST_F(AudioTest, VoicesRiseAgainAsOthersEnd) {
    ASSERT_TRUE(OpenAudio());
    const SoundClip loud = Level("loud", 0.9f);
    const SoundClip shortLoud = Level("short", 0.9f, 0.05f);
    const Voice kept = Audio::Play(loud, 1);
    for (int i = 0; i < 7; ++i)
        Audio::Play(shortLoud, 1);
    EXPECT_LT(ListenToMix(0.02f).peak, kFullScale);
    // Once the short ones are over, the kept voice is back to its own level.
    for (int wait = 0; wait < 500 && Audio::PlayingEffects() > 1; ++wait) SDL_Delay(5);
    Audio::Update();
    ASSERT_TRUE(Audio::IsPlaying(kept));
    EXPECT_EQ(Audio::PlayingEffects(), 1);
    EXPECT_GT(ListenToMix(0.05f).peak, 0.85f * kFullScale);
}

TEST_F(AudioTest, MuteStopsEveryVoiceAndTheMusicAtOnce) {
    ASSERT_TRUE(OpenAudio());
    const SoundClip effect = Level("effect", 0.2f);
    const SoundClip music = Level("music", 0.3f);
    Audio::PlayMusic(music, 1);
    const Voice loop = Audio::PlayLoop(effect, 1);
    for (int i = 0; i < 4; ++i)
        Audio::Play(effect, 1);
    ASSERT_EQ(Audio::PlayingEffects(), 5);
    ASSERT_GT(ListenToMix(0.05f).peak, 0);

    Audio::SetMuted(true);
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    EXPECT_FALSE(Audio::IsPlaying(loop));
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_FALSE(Audio::Play(effect, 1)) << "a muted device refuses new sounds";
    EXPECT_FALSE(Audio::PlayLoop(effect, 1));
    const testing_support::Mixed silent = ListenToMix(0.1f);
    ASSERT_GT(silent.samples, 0);
    EXPECT_EQ(silent.peak, 0);

    // Unmuted, the music goes on; the effects that were cut stay gone.
    Audio::SetMuted(false);
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    const testing_support::Mixed music_only = ListenToMix(0.05f);
    EXPECT_NEAR(music_only.peak, 0.3f * kFullScale, 0.01f * kFullScale);
    EXPECT_TRUE(Audio::Play(effect, 1));
}

TEST_F(AudioTest, MutedBeforeTheDeviceOpensStaysMuted) {
    Audio::SetMuted(true);
    ASSERT_TRUE(OpenAudio());
    const SoundClip music = Level("music", 0.3f);
    Audio::PlayMusic(music, 1);
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(ListenToMix(0.05f).peak, 0);
    Audio::SetMuted(false);
    EXPECT_TRUE(Audio::MusicPlaying());
}

TEST_F(AudioTest, TheSameMusicKeepsPlayingAtItsNewVolume) {
    ASSERT_TRUE(OpenAudio());
    const SoundClip music = Level("music", 0.5f, 2);
    Audio::PlayMusic(music, 1);
    Audio::PlayMusic(music, 0.4f);
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.4f);
    EXPECT_NEAR(ListenToMix(0.05f).peak, 0.2f * kFullScale, 0.01f * kFullScale);
    Audio::StopMusic();
    EXPECT_FALSE(Audio::MusicPlaying());
}

TEST_F(AudioTest, WhenAllVoicesAreBusyTheOldestGivesWay) {
    ASSERT_TRUE(OpenAudio(4));
    std::vector<std::unique_ptr<SoundClip>> clips;
    std::vector<Voice> voices;
    for (int i = 0; i < 6; ++i) {
        clips.push_back(std::make_unique<SoundClip>(
            "clip" + std::to_string(i), std::vector<float>(44100, 0.1f), SoundClip::Options{1, 0}));
        voices.push_back(Audio::PlayLoop(*clips.back(), 1));
        ASSERT_TRUE(voices.back());
    }
    EXPECT_EQ(Audio::PlayingEffects(), 4);
    EXPECT_FALSE(Audio::IsPlaying(voices[0]));
    EXPECT_FALSE(Audio::IsPlaying(voices[1]));
    // A stale voice is left alone: stopping it does not stop its channel's new sound.
    Audio::Stop(voices[0]);
    EXPECT_EQ(Audio::PlayingEffects(), 4);
    const std::vector<const SoundClip*> playing = Audio::PlayingClips();
    const std::set<const SoundClip*> set(playing.begin(), playing.end());
    EXPECT_EQ(set, (std::set<const SoundClip*>{clips[2].get(), clips[3].get(), clips[4].get(),
                                               clips[5].get()}));
}

TEST_F(AudioTest, RepeatsPickAnotherPitchEachTime) {
    ASSERT_TRUE(OpenAudio());
    const SoundClip clip = Level("clip", 0.1f, 0.1f, 5);
    std::set<int> used;
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        const Voice v = Audio::Play(clip, 1);
        const int variant = Audio::VariantOf(v);
        ASSERT_GE(variant, 0);
        EXPECT_NE(variant, last) << "play " << i;
        used.insert(variant);
        last = variant;
        Audio::Stop(v);
    }
    EXPECT_GE(used.size(), 4u);
}

TEST_F(AudioTest, TheRecordingHoldsWhatWasMixed) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "mix.wav";
    Audio::Options options;
    options.recordFile = file;
    options.bufferFrames = 512;
    ASSERT_TRUE(Audio::Open(options));
    const SoundClip clip = Level("clip", 0.25f, 0.2f);
    Audio::Play(clip, 1);
    ListenToMix(0.3f);
    Audio::Close();

    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    const auto u16 = [&](size_t at) {
        return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(22), 2);       // channels
    EXPECT_EQ(u32(24), 44100u);  // rate
    EXPECT_EQ(u16(34), 16);      // bits
    EXPECT_EQ(u32(40), bytes.size() - 44);
    int16_t loudest = 0;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(u16(at)));
    EXPECT_NEAR(loudest, 0.25f * kFullScale, 2);
}

TEST(AudioWithoutDevice, EverythingIsASilentNoOpWithOneLogLine) {
    platform::StaticState::ResetAll();
    Log::Capture log;
    // SDL knows no such driver: as on a machine without sound.
    testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "none");
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::IsOpen());
    const SoundClip clip = Level("clip", 0.5f, 0.1f, 3);
    EXPECT_FALSE(Audio::Play(clip, 1));
    EXPECT_FALSE(Audio::PlayLoop(clip, 1));
    Audio::PlayMusic(clip, 0.5f);
    EXPECT_FALSE(Audio::MusicPlaying());
    Audio::SetMuted(true);
    Audio::SetMuted(false);
    Audio::SetVolume({}, 1);
    Audio::Stop({});
    Audio::StopEffects();
    Audio::Update();
    Audio::Close();
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    EXPECT_EQ(clip.Chunk(0), nullptr);
    int said = 0;
    for (const Log::Line& line : log.lines())
        said += line.text.starts_with("No sound");
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
