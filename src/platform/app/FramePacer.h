#pragma once
// Keeps the windowed loop at its frame rate: each frame is due one period
// after the one before (a running deadline), so late wake-ups do not add up.
// More than a frame behind (a stall, a slow frame), the deadline starts
// again from now instead of rushing frames out to catch up. Times are in
// seconds on any steady clock; the pacer never reads a clock itself.

namespace platform {

class FramePacer {
public:
    explicit FramePacer(double frameSeconds) : period_(frameSeconds) {}

    // Call once per frame, after presenting it, with the present time.
    // Answers when the next frame should start: sleep until then (a time
    // already past means start at once).
    double NextDue(double now);

    // Swaps that wait for the display (vsync) pace the loop themselves:
    // while trusted, NextDue answers `now`. The pacer stops trusting them
    // once frames come clearly faster than the frame rate, as they do when
    // a driver accepts vsync and ignores it.
    void TrustSwap(bool trust) { trustSwap_ = trust; }
    bool trustsSwap() const { return trustSwap_; }

    double period() const { return period_; }
    // How often the deadline started again from now.
    int reanchors() const { return reanchors_; }

private:
    // Frames watched before judging whether the swap waits.
    static constexpr int kSwapProbeFrames = 30;

    double period_;
    double due_ = 0;
    bool anchored_ = false;
    bool trustSwap_ = false;
    int reanchors_ = 0;
    int probeFrames_ = 0;
    double probeStart_ = 0;
};

}  // namespace platform
