#pragma once
// A sound ready to play: the clip's samples at the device's rate, kept as a
// few copies resampled to slightly different pitches so that repeats do not
// sound the same (the mixer itself cannot change pitch). The samples live as
// long as the clip; the mixer's chunks are made when the device first plays
// them and dropped (its voices stopped) when the clip goes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class SoundClip {
public:
    // The device's format: every clip is stored as it will be mixed.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    struct Options {
        // Copies at pitches spread evenly over [1 - pitchSpread, 1 + pitchSpread];
        // 1 keeps the clip as made.
        int variants = 5;
        float pitchSpread = 0.05f;
    };

    // From mono samples in [-1, 1] at kRate; values beyond are clipped.
    SoundClip(std::string name, const std::vector<float>& mono, Options options);
    SoundClip(std::string name, const std::vector<float>& mono)
        : SoundClip(std::move(name), mono, Options{}) {}
    // From a WAV file (any rate or channel count SDL reads); null with
    // `error` set when it cannot be read.
    static std::unique_ptr<SoundClip> LoadWav(const std::filesystem::path& path, Options options,
                                              std::string& error);
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return name_; }
    int variantCount() const { return static_cast<int>(variants_.size()); }
    // Interleaved stereo samples of one pitch variant.
    const std::vector<int16_t>& samples(int variant) const { return variants_[variant].pcm; }
    float pitch(int variant) const { return variants_[variant].pitch; }
    // Largest |sample| of a variant as a fraction of full scale.
    float peak(int variant) const { return variants_[variant].peak; }
    // The loudest variant's peak.
    float peak() const;
    // Seconds of the longest variant (the lowest pitch).
    float seconds() const;

    // The mixer's chunk of a variant; made on first use, null when the
    // device is closed.
    Mix_Chunk* Chunk(int variant) const;
    // Forgets the chunks (the device is closing).
    void DropChunks() const;

private:
    struct Variant {
        float pitch = 1;
        float peak = 0;
        std::vector<int16_t> pcm;
        mutable Mix_Chunk* chunk = nullptr;
    };
    void Build(const std::vector<float>& mono, const Options& options);

    std::string name_;
    std::vector<Variant> variants_;
};

// `mono` played `pitch` times faster: linear interpolation, so no sample of
// the result is louder than the source's loudest.
std::vector<float> Resample(const std::vector<float>& mono, float pitch);

}  // namespace platform
