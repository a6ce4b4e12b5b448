// The frame pacer against scripted clocks: how long each frame works, how
// late each sleep wakes, and stalls, played through the same loop the window
// runs (work, present, sleep until the answer).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/app/FramePacer.h"

using platform::FramePacer;

namespace {

constexpr double kPeriod = 1.0 / 60.0;

struct PacedRun {
    std::vector<double> starts;  // when each frame began
    int reanchors = 0;
};

// `work(i)`: seconds frame i takes before its present; `late(i)`: how much
// later than asked the sleep after it wakes.
PacedRun Play(int frames, const std::function<double(int)>& work,
              const std::function<double(int)>& late, bool trustSwap = false) {
    FramePacer pacer(kPeriod);
    pacer.TrustSwap(trustSwap);
    PacedRun run;
    double t = 5.0;  // any steady clock's origin
    for (int i = 0; i < frames; ++i) {
        run.starts.push_back(t);
        t += work(i);
        const double due = pacer.NextDue(t);
        if (due > t) t = due + late(i);
    }
    run.reanchors = pacer.reanchors();
    return run;
}

// Frames per second between frame `from` and the last one.
double Rate(const PacedRun& run, size_t from) {
    return (run.starts.size() - 1 - from) / (run.starts.back() - run.starts[from]);
}

TEST(FramePacerTest, KeepsTheFrameRateWhateverTheWakeUpsDo) {
    struct Case {
        const char* name;
        std::function<double(int)> work, late;
    };
    const Case cases[] = {
        // A sleep that wakes exactly on time.
        {"exact", [](int) { return 0.004; }, [](int) { return 0.0; }},
        // Every wake-up 0.1 ms late: a sleep to "start + period" loses 0.6 %.
        {"late", [](int) { return 0.004; }, [](int) { return 0.0001; }},
        // Wake-ups late by anything up to 2 ms, in no order.
        {"jittery", [](int) { return 0.004; }, [](int i) { return (i * 7919 % 20) * 0.0001; }},
        // Frames whose work alone nearly fills the period.
        {"busy", [](int i) { return i % 2 ? 0.016 : 0.010; }, [](int) { return 0.0005; }},
        // Now and then a frame a little longer than the period: the next ones catch up.
        {"overrun", [](int i) { return i % 10 == 0 ? 0.020 : 0.005; }, [](int) { return 0.0002; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PacedRun run = Play(601, c.work, c.late);
        // From the second frame: the first one sets where the deadlines start.
        EXPECT_NEAR(Rate(run, 1), 60.0, 0.05);
        EXPECT_EQ(run.reanchors, 0);
    }
}

TEST(FramePacerTest, StartsAgainAfterAStallInsteadOfBursting) {
    // Frame 100 stalls for half a second (a dragged window, a breakpoint).
    const PacedRun run = Play(
        400, [](int i) { return i == 100 ? 0.5 : 0.004; }, [](int) { return 0.0003; });
    EXPECT_EQ(run.reanchors, 1);
    // No burst of catch-up frames: none starts sooner than a period after the one before...
    for (size_t i = 102; i < run.starts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(run.starts[i] - run.starts[i - 1], kPeriod * 0.9);
    }
    // ...and the rate after it is the frame rate again.
    EXPECT_NEAR(Rate(run, 102), 60.0, 0.05);
}

TEST(FramePacerTest, ASwapThatWaitsIsTrustedOneThatDoesNotIsPaced) {
    // A swap that blocks to the display: the loop never sleeps on its own.
    {
        FramePacer pacer(kPeriod);
        pacer.TrustSwap(true);
        double t = 0;
        for (int i = 0; i < 200; ++i) {
            t += kPeriod;  // the swap returned one refresh later
            EXPECT_DOUBLE_EQ(pacer.NextDue(t), t);
        }
        EXPECT_TRUE(pacer.trustsSwap());
    }
    // A driver that took the swap interval and does not wait (2 ms frames):
    // after a short look the pacer keeps the rate itself.
    {
        const PacedRun run = Play(
            300, [](int) { return 0.002; }, [](int) { return 0.0002; }, true);
        EXPECT_NEAR(Rate(run, 60), 60.0, 0.05);
        EXPECT_EQ(run.reanchors, 0);
    }
}

}  // namespace
