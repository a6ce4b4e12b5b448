/*
 * Turns mono samples into ready-to-mix stereo copies at several pitches and lends them to the
 * mixer. LoadWav converts a file to mono floats and hands them to the constructor, where Build
 * resamples each variant and records its peak, which Audio uses to share out volume. Chunks are
 * made lazily and point into the variants' own samples, so those must not change or move while a
 * chunk exists.
 */
#include "platform/audio/SoundClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/Audio.h"

namespace platform {

std::vector<float> Resample(const std::vector<float>& mono, float pitch) {
    if (mono.empty() || pitch <= 0) return {};
    if (pitch == 1) return mono;
    // Counts the steps that fit between the first and last sample: 5 samples at pitch 2 give
    // floor(4 / 2) + 1 = 3, read at 0, 2 and 4. Empty input has returned above, so size() - 1
    // cannot wrap.
    const size_t count = static_cast<size_t>(std::floor((mono.size() - 1) / pitch)) + 1;
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = i * static_cast<double>(pitch);
        const size_t a = std::min(static_cast<size_t>(at), mono.size() - 1);
        // At the last sample both neighbours are the same one, so nothing is read past the end.
        const size_t b = std::min(a + 1, mono.size() - 1);
        const float t = static_cast<float>(at - a);
        out[i] = mono[a] + (mono[b] - mono[a]) * t;
    }
    return out;
}

SoundClip::SoundClip(std::string name, const std::vector<float>& mono, Options options)
    : name_(std::move(name)) {
    Build(mono, options);
}

void SoundClip::Build(const std::vector<float>& mono, const Options& options) {
    const int n = std::max(1, options.variants);
    variants_.resize(n);
    for (int v = 0; v < n; ++v) {
        Variant& variant = variants_[v];
        // Five variants with a spread of 0.05 get pitches 0.95, 0.975, 1, 1.025 and 1.05. A single
        // variant is handled apart, as n - 1 would divide by zero.
        variant.pitch =
            n == 1 ? 1.0f : 1 - options.pitchSpread + 2 * options.pitchSpread * v / float(n - 1);
        const std::vector<float> resampled = Resample(mono, variant.pitch);
        variant.pcm.resize(resampled.size() * kChannels);
        int16_t loudest = 0;
        for (size_t i = 0; i < resampled.size(); ++i) {
            const float s = std::clamp(resampled[i], -1.0f, 1.0f);
            // Scaling by 32767 after the clamp never gives -32768, whose absolute value would not
            // fit an int16_t.
            const auto q = static_cast<int16_t>(std::lround(s * 32767));
            variant.pcm[2 * i] = variant.pcm[2 * i + 1] = q;
            loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(q)));
        }
        variant.peak = loudest / 32767.0f;
    }
}

std::unique_ptr<SoundClip> SoundClip::LoadWav(const std::filesystem::path& path, Options options,
                                              std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &wav, &buffer, &length)) {
        error = path.string() + ": " + SDL_GetError();
        return nullptr;
    }
    // To mono float at the device's rate: one format the clip is made from.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, kRate) < 0) {
        error = path.string() + ": " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input.
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = path.string() + ": " + SDL_GetError();
        return nullptr;
    }
    // When no conversion is needed, the file already holds mono floats at kRate and its own length
    // counts.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    std::vector<float> mono(bytes / sizeof(float));
    std::memcpy(mono.data(), work.data(), mono.size() * sizeof(float));
    return std::make_unique<SoundClip>(path.stem().string(), mono, options);
}

SoundClip::~SoundClip() {
    // Voices stop before the chunks are freed, and the samples go last, with the members.
    Audio::StopClip(*this);
    DropChunks();
}

float SoundClip::peak() const {
    float p = 0;
    for (const Variant& v : variants_)
        p = std::max(p, v.peak);
    return p;
}

float SoundClip::seconds() const {
    size_t longest = 0;
    for (const Variant& v : variants_)
        longest = std::max(longest, v.pcm.size());
    // pcm counts both channels: 88200 values are 44100 frames, or one second.
    return static_cast<float>(longest / kChannels) / kRate;
}

Mix_Chunk* SoundClip::Chunk(int variant) const {
    const Variant& v = variants_[variant];
    if (!v.chunk && Audio::IsOpen() && !v.pcm.empty()) {
        // The chunk points into the clip's own samples: nothing is copied.
        v.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(v.pcm.data())),
                                    static_cast<Uint32>(v.pcm.size() * sizeof(int16_t)));
    }
    return v.chunk;
}

// Frees only the mixer's small header, as a chunk from Mix_QuickLoad_RAW does not own its samples.
// Clearing the pointer lets Chunk make a new one.
void SoundClip::DropChunks() const {
    for (const Variant& v : variants_) {
        if (v.chunk) Mix_FreeChunk(v.chunk);
        v.chunk = nullptr;
    }
}

}  // namespace platform
