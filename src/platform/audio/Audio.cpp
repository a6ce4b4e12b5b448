/*
 * Plays sound effects and one looping music clip over SDL_mixer, turning voices down together when
 * their sum would pass the ceiling. A play goes through Start, which takes a mixer channel, bumps
 * its serial and lets ApplyVolumes share out the level before the sound begins. The Voice handed
 * back is a channel and serial pair, which Find checks before a later call touches that channel.
 * Bookkeeping sits in one State that exists while the device is closed, so mute and music volume
 * outlast Close. PostMix runs on the mixer's thread and shares with the rest only what recordMutex
 * guards.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace platform {

namespace {

// Channel 0 is the music's, kept out of the effects' group.
constexpr int kMusicChannel = 0;
constexpr int kEffectsGroup = 1;

// What the main thread believes about one mixer channel. A null clip means free; a set clip may
// already have ended, since nothing reports the end and ApplyVolumes clears it on its next pass.
struct Channel {
    const SoundClip* clip = nullptr;
    int variant = 0;
    float volume = 0;  // as asked, before the shared scaling
    int applied = -1;  // the mixer's volume now (0..128)
    uint32_t serial = 0;
    uint64_t started = 0;  // play order: the smallest is the oldest
};

// recordMutex guards recordFile, recorded and tap, the three fields PostMix uses on the mixer's
// thread. The others are used without a lock and must stay on the main thread.
struct State {
    bool open = false;
    bool muted = false;
    bool reportedMissing = false;
    int voices = 0;
    std::vector<Channel> channels;  // [0] is the music
    float musicVolume = 1;
    // Variant picking has its own generator: the game's is seeded for
    // replays, and sounds must not change what a replay does.
    uint32_t rng = 0x9e3779b9u;
    uint64_t plays = 0;
    std::filesystem::path recordFile;
    std::mutex recordMutex;
    std::vector<int16_t> recorded;
    Audio::Tap tap;
    std::unordered_map<const SoundClip*, int> lastVariant;
};

State& S() {
    static State s;
    return s;
}

// A xorshift step: the state must never be zero, or it would stay zero. The seed is nonzero and
// the step keeps it so.
uint32_t NextRandom() {
    uint32_t& x = S().rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The length comes in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames. The tap runs with
// recordMutex held, so a tap that calls SetTap would deadlock.
void SDLCALL PostMix(void*, Uint8* stream, int length) {
    State& s = S();
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    std::lock_guard lock(s.recordMutex);
    if (!s.recordFile.empty()) s.recorded.insert(s.recorded.end(), samples, samples + count);
    if (s.tap) s.tap(samples, count);
}

// Mix_Playing also counts a paused channel as playing, so music paused by muting stays live and
// keeps its place.
bool Live(int channel) {
    const Channel& c = S().channels[channel];
    return c.clip && Mix_Playing(channel);
}

// Scales every voice by one factor so that the loudest they can add up to
// stays under the ceiling: the peaks of the voices playing, each at its
// volume, summed. Voices only end between two calls, so the sum can only
// fall until the next play, which calls this first.
void ApplyVolumes(int adding = -1) {
    State& s = S();
    float sum = 0;
    for (int i = 0; i < static_cast<int>(s.channels.size()); ++i) {
        Channel& c = s.channels[i];
        // The voice being added has not reached the mixer yet and would look ended here; the
        // exception keeps its clip and counts its peak.
        if (i != adding && !Live(i)) {
            c.clip = nullptr;
            continue;
        }
        if (i == kMusicChannel && s.muted) continue;
        sum += c.clip->peak(c.variant) * c.volume;
    }
    // Two voices with peak 1 at volume 1 sum to 2, so the scale is 0.485 and each gets
    // floor(62.08) = 62 of 128. Rounding down keeps the total under the ceiling: 124/128 is about
    // 0.969.
    const float scale = sum > Audio::kCeiling ? Audio::kCeiling / sum : 1.0f;
    // Lower before raising: a buffer mixed between two of these calls then
    // never sees more than the new total.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < static_cast<int>(s.channels.size()); ++i) {
            Channel& c = s.channels[i];
            if (!c.clip) continue;
            const bool silent = i == kMusicChannel && s.muted;
            const int target =
                silent ? 0 : static_cast<int>(std::floor(c.volume * scale * MIX_MAX_VOLUME));
            // The first pass takes only voices going down, the second only those going up; a voice
            // already at its target is left alone.
            if (target == c.applied || (pass == 0) != (target < c.applied)) continue;
            Mix_Volume(i, target);
            c.applied = target;
        }
    }
}

Voice Start(int channel, const SoundClip& clip, float volume, int loops) {
    State& s = S();
    const int n = clip.variantCount();
    int variant = 0;
    if (n > 1) {
        // Never the variant the last voice of this clip used.
        auto [last, fresh] = s.lastVariant.try_emplace(&clip, -1);
        variant = static_cast<int>(NextRandom() % n);
        // With 5 variants and 3 used last, a roll of 3 moves on by 1 to 4 places and lands on 4,
        // 0, 1 or 2. A clip's first play compares with -1 and keeps its roll.
        if (variant == last->second) variant = (variant + 1 + NextRandom() % (n - 1)) % n;
        last->second = variant;
    }
    Mix_Chunk* chunk = clip.Chunk(variant);
    // This check comes before the channel is touched, so a refused clip leaves whatever plays
    // there running.
    if (!chunk || clip.peak(variant) <= 0) return {};
    Channel& c = s.channels[channel];
    if (c.clip) Mix_HaltChannel(channel);
    c.clip = &clip;
    c.variant = variant;
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    c.applied = -1;
    // A new serial makes handles to the channel's former voice stale, so a late Stop or SetVolume
    // cannot reach this one.
    ++c.serial;
    c.started = ++s.plays;
    // A new voice starts silent and takes its share below: the others are
    // turned down first.
    Mix_Volume(channel, 0);
    c.applied = 0;
    ApplyVolumes(channel);
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        c.clip = nullptr;
        return {};
    }
    return Voice{channel, c.serial};
}

// Null for an empty voice, a stale one, or the music's channel, which effect handles may not
// control. A voice that ended by itself may still be found until ApplyVolumes clears it, which is
// why IsPlaying asks the mixer as well.
Channel* Find(Voice voice) {
    State& s = S();
    if (!s.open || voice.channel <= kMusicChannel || voice.channel >= int(s.channels.size()))
        return nullptr;
    Channel& c = s.channels[voice.channel];
    return c.serial == voice.serial && c.clip ? &c : nullptr;
}

Voice PlayEffect(const SoundClip& clip, float volume, int loops) {
    State& s = S();
    if (!s.open || s.muted || volume <= 0) return {};
    // Gives -1 when every effect channel is busy; the loop below then picks the one with the
    // smallest play count, and Start halts it.
    int channel = Mix_GroupAvailable(kEffectsGroup);
    // The mixer's own "oldest" goes by milliseconds and, among voices started
    // in the same one, picks the newest: count plays instead.
    if (channel < 0) {
        for (int i = kMusicChannel + 1; i < static_cast<int>(s.channels.size()); ++i)
            if (channel < 0 || s.channels[i].started < s.channels[channel].started) channel = i;
    }
    if (channel < 0) return {};
    return Start(channel, clip, volume, loops);
}

}  // namespace

bool Audio::Open(const Options& options) {
    State& s = S();
    if (s.open) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (!s.reportedMissing)
            Log::Info("No sound: no audio device ({}){}", SDL_GetError(),
                      driver && *driver ? " with SDL_AUDIODRIVER=" + std::string(driver) : "");
        s.reportedMissing = true;
        return false;
    }
    if (Mix_OpenAudio(SoundClip::kRate, AUDIO_S16SYS, SoundClip::kChannels, options.bufferFrames) !=
        0) {
        if (!s.reportedMissing)
            Log::Info("No sound: the audio device did not open ({})", Mix_GetError());
        s.reportedMissing = true;
        // Undoes the SDL_InitSubSystem above, as SDL counts these calls, so a later Open starts
        // afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.open = true;
    s.voices = std::max(1, options.voices);
    // One channel more than the effect voices, for the music: 16 voices make channels 0 to 16,
    // with 1 to 16 in the effects' group.
    Mix_AllocateChannels(s.voices + 1);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, s.voices, kEffectsGroup);
    s.channels.assign(s.voices + 1, Channel{});
    {
        std::lock_guard lock(s.recordMutex);
        s.recordFile = options.recordFile;
        s.recorded.clear();
    }
    Mix_SetPostMix(&PostMix, nullptr);
    Log::Info("Sound on {} ({} voices){}", SDL_GetCurrentAudioDriver(), s.voices,
              options.recordFile.empty() ? "" : "; recording to " + options.recordFile.string());
    return true;
}

void Audio::Close() {
    State& s = S();
    if (!s.open) return;
    Mix_HaltChannel(-1);
    // The hook is removed before the recording is taken, so no buffer arrives after the swap
    // below.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.channels.clear();
    std::filesystem::path file;
    std::vector<int16_t> recorded;
    {
        // Swapping empties the shared fields under the lock and leaves the slow file write outside
        // it.
        std::lock_guard lock(s.recordMutex);
        file.swap(s.recordFile);
        recorded.swap(s.recorded);
    }
    if (!file.empty()) {
        std::string error;
        if (WriteWav(file, recorded.data(), recorded.size(), SoundClip::kChannels, SoundClip::kRate,
                     error))
            Log::Info("Recorded {:.1f} s of sound to {}",
                      recorded.size() / double(SoundClip::kChannels * SoundClip::kRate),
                      file.string());
        else
            Log::Error("The sound recording was not written: {}", error);
    }
}

bool Audio::IsOpen() {
    return S().open;
}

Voice Audio::Play(const SoundClip& clip, float volume) {
    return PlayEffect(clip, volume, 0);
}

Voice Audio::PlayLoop(const SoundClip& clip, float volume) {
    return PlayEffect(clip, volume, -1);
}

void Audio::SetVolume(Voice voice, float volume) {
    if (Channel* c = Find(voice)) {
        c->volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyVolumes();
    }
}

void Audio::Stop(Voice voice) {
    if (Channel* c = Find(voice)) {
        Mix_HaltChannel(voice.channel);
        c->clip = nullptr;
    }
}

bool Audio::IsPlaying(Voice voice) {
    return Find(voice) && Mix_Playing(voice.channel);
}

void Audio::StopEffects() {
    State& s = S();
    if (!s.open) return;
    Mix_HaltGroup(kEffectsGroup);
    for (size_t i = 1; i < s.channels.size(); ++i)
        s.channels[i].clip = nullptr;
}

void Audio::StopClip(const SoundClip& clip) {
    State& s = S();
    if (!s.open) return;
    // Starts at 0, unlike StopEffects, because the music may be playing this clip too. The clip's
    // destructor relies on this: a channel left behind would point at freed samples.
    for (size_t i = 0; i < s.channels.size(); ++i) {
        if (s.channels[i].clip != &clip) continue;
        Mix_HaltChannel(static_cast<int>(i));
        s.channels[i].clip = nullptr;
    }
}

int Audio::PlayingEffects() {
    State& s = S();
    int n = 0;
    for (int i = 1; i < static_cast<int>(s.channels.size()); ++i)
        n += s.open && Live(i);
    return n;
}

std::vector<const SoundClip*> Audio::PlayingClips() {
    State& s = S();
    std::vector<const SoundClip*> clips;
    // Needs no check for a closed device: Close empties the channels, so the loop does not run.
    for (int i = 1; i < static_cast<int>(s.channels.size()); ++i)
        if (Live(i)) clips.push_back(s.channels[i].clip);
    return clips;
}

int Audio::VariantOf(Voice voice) {
    const Channel* c = Find(voice);
    return c ? c->variant : -1;
}

void Audio::PlayMusic(const SoundClip& clip, float volume) {
    State& s = S();
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!s.open) return;
    Channel& c = s.channels[kMusicChannel];
    // Holds for music paused by muting as well, so asking for the same clip again does not restart
    // it.
    if (c.clip == &clip && Mix_Playing(kMusicChannel)) {
        SetMusicVolume(volume);
        return;
    }
    Start(kMusicChannel, clip, s.musicVolume, -1);
    // Muted music is still started, at volume 0 through ApplyVolumes, and paused at once so that
    // unmuting has something to resume.
    if (s.muted) Mix_Pause(kMusicChannel);
}

void Audio::SetMusicVolume(float volume) {
    State& s = S();
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!s.open || !s.channels[kMusicChannel].clip) return;
    s.channels[kMusicChannel].volume = s.musicVolume;
    ApplyVolumes();
}

float Audio::musicVolume() {
    return S().musicVolume;
}

void Audio::StopMusic() {
    State& s = S();
    if (!s.open) return;
    Mix_HaltChannel(kMusicChannel);
    s.channels[kMusicChannel].clip = nullptr;
}

bool Audio::MusicPlaying() {
    State& s = S();
    return s.open && !s.muted && Live(kMusicChannel) && !Mix_Paused(kMusicChannel);
}

void Audio::SetMuted(bool muted) {
    State& s = S();
    if (s.muted == muted) return;
    s.muted = muted;
    if (!s.open) return;
    if (muted) {
        StopEffects();
        Mix_Pause(kMusicChannel);
    } else {
        Mix_Resume(kMusicChannel);
    }
    // Muting takes the music to 0 and out of the sum; unmuting brings it back to its share.
    ApplyVolumes();
}

bool Audio::muted() {
    return S().muted;
}

void Audio::Update() {
    if (S().open) ApplyVolumes();
}

void Audio::SetTap(Tap tap) {
    State& s = S();
    std::lock_guard lock(s.recordMutex);
    s.tap = std::move(tap);
}

// Close comes first, as it still needs the recording's path and samples. The fields can then be
// set directly, with no voice left to adjust.
void Audio::Reset() {
    Close();
    State& s = S();
    s.muted = false;
    s.musicVolume = 1;
    s.reportedMissing = false;
    s.lastVariant.clear();
    SetTap({});
}

static StaticReset s_reset{&Audio::Reset};

bool WriteWav(const std::filesystem::path& path, const int16_t* samples, size_t count, int channels,
              int rate, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(count * sizeof(int16_t));
    // RIFF is little-endian, as every machine the game runs on.
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. One second of 44.1 kHz stereo is 176400 bytes, so 176436 is
    // written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples), bytes);
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only then.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace platform
