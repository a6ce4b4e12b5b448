#pragma once
// The sound device, over SDL2_mixer: opened once, 44.1 kHz stereo. Effects
// play on a fixed number of voices (the oldest gives way when all are busy);
// the music loop has its own voice and volume. Every voice's volume is
// scaled down together whenever the voices playing could add up past full
// scale, so that many sounds at once never clip. Without a device
// (headless, CI, SDL_AUDIODRIVER=dummy with no mixer) every call is a silent
// no-op: the one log line at Open says so. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SoundClip;

// One playing sound; stale (and ignored) once its voice plays something else.
struct Voice {
    int channel = -1;
    uint32_t serial = 0;
    explicit operator bool() const { return channel >= 0; }
};

class Audio {
public:
    struct Options {
        int voices = 16;
        // Device buffer in sample frames: 1024 is ~23 ms of latency.
        int bufferFrames = 1024;
        // When set, everything mixed is also written here as a WAV file at Close.
        std::filesystem::path recordFile;
    };

    // Opens the device; true when sound can play. A second call while open
    // changes nothing. A missing device is logged once and answers false.
    static bool Open(const Options& options);
    static bool Open() { return Open(Options{}); }
    // Stops every voice, writes the recording (if asked), closes the device.
    static void Close();
    static bool IsOpen();

    // Plays one variant of `clip` picked at random (never the same twice in a
    // row when it has several) at `volume` (0..1). An empty voice when muted,
    // closed, or the clip is silent.
    static Voice Play(const SoundClip& clip, float volume = 1);
    // The same, repeated until stopped.
    static Voice PlayLoop(const SoundClip& clip, float volume = 1);
    static void SetVolume(Voice voice, float volume);
    static void Stop(Voice voice);
    static bool IsPlaying(Voice voice);
    // Stops every effect voice (the music goes on).
    static void StopEffects();
    // Stops every voice playing `clip` (it is about to go away).
    static void StopClip(const SoundClip& clip);
    // Effect voices sounding now, and their clips (oldest voice first is not promised).
    static int PlayingEffects();
    static std::vector<const SoundClip*> PlayingClips();
    // The pitch variant a voice plays; -1 when stale.
    static int VariantOf(Voice voice);

    // Loops `clip` as the music; the same clip already playing keeps its
    // place and only takes the new volume.
    static void PlayMusic(const SoundClip& clip, float volume);
    static void SetMusicVolume(float volume);
    static float musicVolume();
    static void StopMusic();
    static bool MusicPlaying();

    // Muted: every effect stops, the music pauses, and plays are refused
    // until unmuted (the music then goes on where it paused). Kept while the
    // device is closed, and applied when it opens.
    static void SetMuted(bool muted);
    static bool muted();

    // Once a frame: lets the voice volumes rise again as sounds end.
    static void Update();

    // Called on the mixer's thread with every mixed buffer (interleaved
    // stereo int16), after the recording takes it. Empty to remove.
    using Tap = std::function<void(const int16_t* samples, int count)>;
    static void SetTap(Tap tap);

    // The fraction of full scale that the voices playing now may add up to.
    static constexpr float kCeiling = 0.97f;

    static void Reset();
};

// Writes interleaved int16 samples as a PCM WAV file.
bool WriteWav(const std::filesystem::path& path, const int16_t* samples, size_t count, int channels,
              int rate, std::string& error);

}  // namespace platform
