// The frame-time figures of the --stats readout: percentiles over the recent
// frames only, a smoothed rate that follows a change, the whole run's rate.

#include <gtest/gtest.h>

#include "platform/app/FrameStats.h"

using platform::FrameStats;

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

}  // namespace
