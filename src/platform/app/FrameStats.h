#pragma once
// Frame times of the windowed loop, for the `--stats` readout and the log:
// a smoothed frame rate and frame time, and the median and 95th percentile
// of the most recent frames (the jitter a player feels). Fed one present-
// to-present interval per frame.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class FrameStats {
public:
    // Frames the percentiles are taken over (two seconds at 60 fps).
    static constexpr size_t kWindow = 120;

    void Add(double seconds);

    // Exponentially smoothed, so the readout stays legible.
    double smoothedSeconds() const { return smoothed_; }
    double smoothedFps() const { return smoothed_ > 0 ? 1.0 / smoothed_ : 0.0; }
    // Over the last kWindow frames (fewer at the start); 0 before any.
    double Percentile(double p) const;
    size_t frames() const { return count_; }
    // Frames per second over the whole run.
    double meanFps() const { return total_ > 0 ? count_ / total_ : 0.0; }

    // "60.0 fps  16.7 ms  p50 16.6  p95 17.1"
    std::string Line() const;

private:
    std::vector<double> recent_;  // a ring of the last kWindow intervals
    size_t next_ = 0;
    size_t count_ = 0;
    double total_ = 0;
    double smoothed_ = 0;
};

// The automatic choice of smooth edges: a ladder of ways, dearest first,
// stepped down while the frames are slow. Each way is watched over its own
// run of frames; when their median work time (frame start to present) takes
// more than the budget's share of the frame, the next way is taken. It only
// ever steps down, so the picture never flickers between two ways, and the
// last way is kept whatever the frame rate.
class SmoothingStepDown {
public:
    // Frames watched per way: half a second at 60 fps, short enough not to
    // show as a stutter at the start, long enough for a median.
    static constexpr size_t kProbeFrames = 30;
    // The share of the frame the smoothed frames may take at the median.
    static constexpr double kBudget = 0.75;

    SmoothingStepDown(std::vector<std::string> ladder, double frameSeconds)
        : ladder_(std::move(ladder)), frameSeconds_(frameSeconds) {}

    // The way to draw with now; empty for an empty ladder.
    const std::string& way() const;
    bool settled() const { return step_ + 1 >= ladder_.size(); }
    // One frame's work time with the current way; true when it stepped down.
    bool Add(double workSeconds);
    // The median of the frames that made the last step down.
    double lastMedian() const { return lastMedian_; }

private:
    std::vector<std::string> ladder_;
    double frameSeconds_;
    size_t step_ = 0;
    std::vector<double> watched_;
    double lastMedian_ = 0;
};

// Draws a FrameStats' line at the top left in the GUI pass, sized to the
// canvas (36 px at the 1080x1920 reference). The stats belong to the loop.
class FrameStatsView : public Behaviour {
public:
    const FrameStats* stats = nullptr;
    void OnGUI() override;
};

}  // namespace platform
