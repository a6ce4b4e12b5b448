#include "sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

constexpr float kRate = 44100;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

size_t Samples(float seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// A fixed noise source: the same sounds on every run and machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : x_(seed) {}
    float Next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return (x_ >> 8) / float(1 << 23) - 1;
    }

private:
    uint32_t x_;
};

// A quick rise then an exponential fall (time constants in seconds), stepped
// one sample at a time: two multiplications where exp() would be called twice.
class Envelope {
public:
    Envelope(float attack, float decay)
        : rise_(std::exp(-1 / (attack * kRate))), fall_(std::exp(-1 / (decay * kRate))) {}
    float Next() {
        const float v = (1 - rising_) * falling_;
        rising_ *= rise_;
        falling_ *= fall_;
        return v;
    }
    // What is left is far below anything heard.
    bool Over() const { return rising_ < 1e-3f && falling_ < 1e-5f; }

private:
    float rise_, fall_;
    float rising_ = 1, falling_ = 1;
};

// A sine of fixed pitch by rotating a phasor (in double, so that seconds of
// it do not drift).
class Sine {
public:
    explicit Sine(float f)
        : cos_(std::cos(2 * std::numbers::pi * f / kRate)),
          sin_(std::sin(2 * std::numbers::pi * f / kRate)) {}
    float Next() {
        const double v = y_;
        const double x = x_ * cos_ - y_ * sin_;
        y_ = y_ * cos_ + x_ * sin_;
        x_ = x;
        return static_cast<float>(v);
    }

private:
    double cos_, sin_;
    double x_ = 1, y_ = 0;
};

// A sine whose pitch slides exponentially from f0 to f1 over `glide` seconds,
// added into `out` from `start` seconds.
void AddGlide(std::vector<float>& out, float start, float f0, float f1, float glide, float gain,
              float attack, float decay, float overtone = 0) {
    double phase = 0;
    double f = f0;
    const double slide = std::pow(double(f1) / f0, 1.0 / (glide * kRate));
    const size_t glideEnd = Samples(glide);
    Envelope envelope(attack, decay);
    for (size_t i = Samples(start), k = 0; i < out.size() && !envelope.Over(); ++i, ++k) {
        if (k < glideEnd) f *= slide;
        phase += 2 * std::numbers::pi * f / kRate;
        const float s = std::sin(static_cast<float>(phase)) +
                        overtone * std::sin(2 * static_cast<float>(phase));
        out[i] += gain * s * envelope.Next();
    }
}

// A struck tone with bell-like partials (frequency ratio, gain), the higher
// ones dying sooner.
void AddBell(std::vector<float>& out, float start, float f, float gain, float decay,
             std::initializer_list<std::pair<float, float>> partials) {
    struct Partial {
        Sine sine;
        float gain;
        float fall;
        float level = 1;
    };
    std::vector<Partial> ps;
    for (const auto& [ratio, g] : partials)
        ps.push_back({Sine(f * ratio), g, std::exp(-ratio / (decay * 2) / kRate)});
    Sine fundamental(f);
    Envelope envelope(0.002f, decay);
    for (size_t i = Samples(start); i < out.size() && !envelope.Over(); ++i) {
        float s = fundamental.Next();
        for (Partial& p : ps) {
            s += p.gain * p.sine.Next() * p.level;
            p.level *= p.fall;
        }
        out[i] += gain * s * envelope.Next();
    }
}

// Filtered noise: `cutoff` Hz one-pole low-pass; `high` keeps what it removes.
void AddNoise(std::vector<float>& out, float start, float gain, float attack, float decay,
              float cutoff, bool high, uint32_t seed) {
    Noise noise(seed);
    const float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    float low = 0;
    Envelope envelope(attack, decay);
    for (size_t i = Samples(start); i < out.size() && !envelope.Over(); ++i) {
        const float n = noise.Next();
        low += a * (n - low);
        out[i] += gain * (high ? n - low : low) * envelope.Next();
    }
}

// Scales to `peak` and fades the last few milliseconds, so no effect ends on a click.
std::vector<float> Finish(std::vector<float> out, float peak, bool loop = false) {
    if (!loop) {
        const size_t fade = std::min(out.size(), Samples(0.008f));
        for (size_t i = 0; i < fade; ++i)
            out[out.size() - 1 - i] *= i / float(fade);
    }
    float loudest = 0;
    for (float s : out)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : out)
            s *= peak / loudest;
    return out;
}

float Note(int semitonesFromA4) {
    return 440 * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

std::vector<float> Make(Sfx sfx) {
    switch (sfx) {
        case Sfx::BallPicked: {  // a small rising bloop
            std::vector<float> out(Samples(0.12f));
            AddGlide(out, 0, 320, 640, 0.06f, 1, 0.004f, 0.035f, 0.2f);
            return Finish(out, 0.30f);
        }
        case Sfx::BallSticked: {  // a wet blop: a falling bloop over a squelch
            std::vector<float> out(Samples(0.2f));
            AddGlide(out, 0, 520, 140, 0.09f, 1, 0.003f, 0.05f, 0.15f);
            AddNoise(out, 0, 0.5f, 0.001f, 0.015f, 1800, false, 11);
            AddGlide(out, 0.045f, 300, 170, 0.05f, 0.35f, 0.003f, 0.03f);
            return Finish(out, 0.42f);
        }
        case Sfx::BallDropped: {  // a lighter, higher blop
            std::vector<float> out(Samples(0.14f));
            AddGlide(out, 0, 760, 380, 0.07f, 1, 0.002f, 0.03f);
            return Finish(out, 0.28f);
        }
        case Sfx::RopeStretched: {  // stick-slip pulses through a woody resonance
            std::vector<float> out(Samples(0.38f));
            Noise jitter(5);
            float next = 0;
            // A two-pole resonator at 700 Hz rung by each slip.
            const float r = 0.992f, w = kTwoPi * 700 / kRate;
            float y1 = 0, y2 = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = i / kRate;
                float x = 0;
                if (t >= next) {
                    x = 1;
                    // Slips come quicker as the rope tightens: 90 to 160 a second.
                    next = t + (1 + 0.25f * jitter.Next()) / (90 + 70 * t / 0.38f);
                }
                const float y = x + 2 * r * std::cos(w) * y1 - r * r * y2;
                y2 = y1;
                y1 = y;
                out[i] = y * std::pow(std::sin(std::numbers::pi_v<float> * t / 0.38f), 0.7f);
            }
            return Finish(out, 0.30f);
        }
        case Sfx::Coin: {  // two bright bell notes, E6 then B6
            std::vector<float> out(Samples(0.45f));
            AddBell(out, 0, Note(19), 0.8f, 0.12f, {{2.76f, 0.3f}, {5.4f, 0.12f}});
            AddBell(out, 0.07f, Note(26), 1, 0.13f, {{2.76f, 0.3f}, {5.4f, 0.12f}});
            return Finish(out, 0.38f);
        }
        case Sfx::BoxBroken: {  // a crack, the wood's ring and a splinter
            std::vector<float> out(Samples(0.3f));
            AddNoise(out, 0, 1, 0.0005f, 0.025f, 900, true, 21);
            AddBell(out, 0, 190, 0.5f, 0.06f, {{2.16f, 0.6f}, {4.37f, 0.35f}});
            AddNoise(out, 0.045f, 0.45f, 0.0005f, 0.018f, 1500, true, 22);
            return Finish(out, 0.45f);
        }
        case Sfx::KeyUnlocked: {  // a small click, then the bolt's clunk
            std::vector<float> out(Samples(0.34f));
            AddNoise(out, 0, 0.6f, 0.0003f, 0.004f, 2500, true, 31);
            AddBell(out, 0, 3200, 0.35f, 0.006f, {});
            AddBell(out, 0.13f, 150, 1, 0.055f, {{2.0f, 0.4f}});
            AddNoise(out, 0.13f, 0.6f, 0.001f, 0.02f, 600, false, 32);
            return Finish(out, 0.42f);
        }
        case Sfx::ButtonPressed: {  // a soft boop with a tick on top
            std::vector<float> out(Samples(0.12f));
            AddGlide(out, 0, 660, 520, 0.03f, 1, 0.002f, 0.03f, 0.25f);
            AddNoise(out, 0, 0.3f, 0.0003f, 0.003f, 3000, true, 41);
            return Finish(out, 0.32f);
        }
        case Sfx::LaserHum: {  // whole cycles of 120 Hz and its partials, one swell: a seamless
                               // loop
            std::vector<float> out(Samples(0.4f));
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = i / kRate;
                const float swell = 1 + 0.2f * std::sin(kTwoPi * 2.5f * t);
                out[i] =
                    swell * (0.6f * std::sin(kTwoPi * 120 * t) + 0.3f * std::sin(kTwoPi * 240 * t) +
                             0.12f * std::sin(kTwoPi * 360 * t));
            }
            return Finish(out, 0.22f, true);
        }
        case Sfx::Explosion: {  // a low falling thump under rumbling noise
            std::vector<float> out(Samples(0.46f));
            AddGlide(out, 0, 110, 38, 0.25f, 1, 0.003f, 0.14f);
            AddNoise(out, 0, 0.7f, 0.002f, 0.09f, 400, false, 51);
            for (float& s : out)
                s = std::tanh(1.5f * s);
            return Finish(out, 0.46f);
        }
        case Sfx::Win: {  // C5 E5 G5 C6, rising
            std::vector<float> out(Samples(0.46f));
            const int notes[] = {3, 7, 10, 15};
            for (int i = 0; i < 4; ++i)
                AddBell(out, 0.09f * i, Note(notes[i]), 1, i == 3 ? 0.15f : 0.09f, {{3.9f, 0.25f}});
            return Finish(out, 0.42f);
        }
        case Sfx::Lose: {  // G4 Eb4 C4, falling and sagging
            std::vector<float> out(Samples(0.46f));
            const int notes[] = {-2, -6, -9};
            for (int i = 0; i < 3; ++i) {
                const float f = Note(notes[i]);
                AddGlide(out, 0.12f * i, f, f * 0.97f, 0.12f, 1, 0.004f, 0.11f, 0.1f);
            }
            return Finish(out, 0.38f);
        }
        case Sfx::UiClick: {  // a short tick
            std::vector<float> out(Samples(0.05f));
            AddBell(out, 0, 2200, 1, 0.006f, {});
            AddNoise(out, 0, 0.3f, 0.0002f, 0.002f, 4000, true, 61);
            return Finish(out, 0.25f);
        }
    }
    return {};
}

}  // namespace

const char* SfxName(Sfx sfx) {
    static constexpr std::array<const char*, kSfxCount> kNames = {
        "ball-picked", "ball-sticked", "ball-dropped",   "rope-stretched", "coin",
        "box-broken",  "key-unlocked", "button-pressed", "laser-hum",      "explosion",
        "win",         "lose",         "ui-click"};
    const int i = static_cast<int>(sfx);
    return i >= 0 && i < kSfxCount ? kNames[i] : "?";
}

bool IsLoop(Sfx sfx) {
    return sfx == Sfx::LaserHum;
}

std::vector<float> Synthesise(Sfx sfx) {
    return Make(sfx);
}

std::vector<float> SynthesiseMenuMusic() {
    // Four bars at 120 beats a minute (8 s), I-vi-IV-V in C: a soft pad, a
    // plucked arpeggio in eighths and a round bass. Every note is written
    // modulo the loop's length, so tails ring on into its start and the loop
    // has no seam.
    constexpr float kBeat = 0.5f;
    constexpr float kBar = 4 * kBeat;
    const size_t n = Samples(4 * kBar);
    std::vector<float> out(n, 0.0f);
    const auto add = [&](float start, float seconds, float f, float gain, float attack,
                         float decay) {
        const size_t from = Samples(start);
        const size_t count = Samples(seconds);
        Sine sine(f);
        Envelope envelope(attack, decay);
        for (size_t k = 0; k < count; ++k)
            out[(from + k) % n] += gain * sine.Next() * envelope.Next();
    };
    // Semitones from A4 of each chord's tones, lowest first.
    const std::array<std::array<int, 4>, 4> chords = {{
        {-9, -5, -2, 2},     // Cmaj7: C4 E4 G4 B4
        {-12, -9, -5, -2},   // Am7:   A3 C4 E4 G4
        {-16, -12, -9, -5},  // Fmaj7: F3 A3 C4 E4
        {-14, -10, -7, -2},  // G6:    G3 B3 D4 G4 (E for colour below)
    }};
    const std::array<int, 4> roots = {-33, -36, -40, -38};  // C2 A1 F1 G1
    for (int bar = 0; bar < 4; ++bar) {
        const float start = bar * kBar;
        for (int tone : chords[bar])
            add(start, kBar + 1.2f, Note(tone), 0.12f, 0.35f, 1.1f);
        for (int half = 0; half < 2; ++half)
            add(start + half * 2 * kBeat, 1.6f, Note(roots[bar] + 12), 0.35f, 0.01f, 0.45f);
        // Up and down the chord an octave higher, one note an eighth.
        const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            add(start + e * kBeat / 2, 0.6f, Note(chords[bar][pattern[e]] + 12),
                e % 2 == 0 ? 0.16f : 0.11f, 0.004f, 0.16f);
    }
    return Finish(out, kMusicPeak, true);
}

}  // namespace sound
