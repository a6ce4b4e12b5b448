// The frame-time figures of the --stats readout: percentiles over the recent
// frames only, a smoothed rate that follows a change, the whole run's rate.

#include <gtest/gtest.h>

#include "platform/app/FrameStats.h"

using platform::FrameStats;
using platform::SmoothingStepDown;

namespace {

TEST(FrameStatsTest, PercentilesAreOverTheRecentFramesOnly) {
    FrameStats stats;
    EXPECT_EQ(stats.Percentile(0.5), 0.0);  // nothing yet
    EXPECT_EQ(stats.Line(), "0.0 fps  0.0 ms  p50 0.0  p95 0.0");
    // A slow start (a loading hitch), then a window's worth of steady frames
    // with one slow frame in twenty.
    for (int i = 0; i < 50; ++i)
        stats.Add(0.100);
    for (size_t i = 0; i < FrameStats::kWindow; ++i)
        stats.Add(i % 20 == 0 ? 0.020 : 0.016);
    struct Case {
        double p, seconds;
    };
    const Case cases[] = {
        {0.0, 0.016},
        {0.5, 0.016},
        // 6 slow frames of 120: the 95th is still a steady one, the 96th not.
        {0.95, 0.016},
        {0.96, 0.020},
        {1.0, 0.020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_DOUBLE_EQ(stats.Percentile(c.p), c.seconds);
    }
    // The whole run keeps the hitch in its rate.
    EXPECT_EQ(stats.frames(), 50 + FrameStats::kWindow);
    EXPECT_NEAR(stats.meanFps(), (50 + 120) / (5.0 + 114 * 0.016 + 6 * 0.020), 1e-9);
}

TEST(FrameStatsTest, TheSmoothedRateFollowsAChangeWithinAboutASecond) {
    FrameStats stats;
    for (int i = 0; i < 60; ++i)
        stats.Add(1.0 / 30);
    EXPECT_NEAR(stats.smoothedFps(), 30, 0.01);
    for (int i = 0; i < 60; ++i)
        stats.Add(1.0 / 60);
    EXPECT_NEAR(stats.smoothedFps(), 60, 3.0);
    for (int i = 0; i < 240; ++i)
        stats.Add(1.0 / 60);
    EXPECT_EQ(stats.Line(), "60.0 fps  16.7 ms  p50 16.7  p95 16.7");
}

TEST(SmoothingStepDownTest, StepsDownOnlyWhileSlowAndNeverBack) {
    const double frame = 1.0 / 60;
    const size_t probe = SmoothingStepDown::kProbeFrames;
    struct Case {
        const char* name;
        std::vector<double> ms;  // work times, one a frame, repeated as a pattern
        size_t frames;
        std::vector<std::string> ways;  // the way after each probe run
    };
    const Case cases[] = {
        // Fast frames keep the dearest way.
        {"fast", {8}, 3 * probe, {"msaa4", "msaa4", "msaa4"}},
        // Slow ones step down a probe run at a time, and stop at the last way.
        {"slow", {20}, 4 * probe, {"edges", "soft", "soft", "soft"}},
        // Just inside the budget (three quarters of the frame) is fast enough.
        {"at the budget", {12.4}, 2 * probe, {"msaa4", "msaa4"}},
        // A few slow frames (a loading hitch) do not move the median.
        {"hitches", {30, 8, 8, 8}, 2 * probe, {"msaa4", "msaa4"}},
        // Most frames slow, a fast one among them: still a step down.
        {"mostly slow", {8, 20, 20}, probe, {"edges"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothingStepDown step({"msaa4", "edges", "soft"}, frame);
        std::vector<std::string> ways;
        for (size_t i = 0; i < c.frames; ++i) {
            const std::string before = step.way();
            const bool stepped = step.Add(c.ms[i % c.ms.size()] / 1000);
            // It only ever steps at the end of a probe run, to the next way.
            EXPECT_EQ(stepped, step.way() != before) << "frame " << i;
            if ((i + 1) % probe != 0) {
                EXPECT_FALSE(stepped) << "frame " << i;
            } else {
                ways.push_back(step.way());
            }
        }
        EXPECT_EQ(ways, c.ways);
    }
    // A way chosen alone, or none at all, is kept whatever the frames take.
    SmoothingStepDown alone({"edges"}, frame), none({}, frame);
    for (size_t i = 0; i < 2 * probe; ++i) {
        EXPECT_FALSE(alone.Add(0.1));
        EXPECT_FALSE(none.Add(0.1));
    }
    EXPECT_EQ(alone.way(), "edges");
    EXPECT_EQ(none.way(), "");
    EXPECT_TRUE(alone.settled());
}

}  // namespace
