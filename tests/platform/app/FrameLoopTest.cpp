// The windowed run written as a routine: on the desktop it runs to its end in
// the call that starts it, every frame wait passing straight through, and its
// exit code is what it returned, early or after its frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/FrameLoop.h"

using platform::FrameLoopTask;
using platform::NextPageFrame;

namespace {

// A run that stops early when `failAt` frames are reached, else after `frames`.
FrameLoopTask CountingRun(int frames, int failAt, std::vector<int>& seen) {
    for (int i = 0; i < frames; ++i) {
        if (i == failAt) co_return 1;
        seen.push_back(i);
        co_await NextPageFrame{};
    }
    co_return frames == 0 ? 3 : 0;
}

TEST(FrameLoopTest, DesktopRunEndsInTheCallWithItsExitCode) {
    struct Case {
        const char* what;
        int frames, failAt;
        int exitCode;
        int framesSeen;
    };
    const Case cases[] = {
        // Returned before any frame (a window that would not open).
        {"no frames", 0, -1, 3, 0},
        {"one frame", 1, -1, 0, 1},
        // Every wait for the page passes at once off the browser.
        {"many frames", 500, -1, 0, 500},
        // A failure midway ends the run there, with its code.
        {"fails at the third frame", 10, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> seen;
        const int code = platform::RunToEnd(CountingRun(c.frames, c.failAt, seen));
        EXPECT_EQ(code, c.exitCode);
        ASSERT_EQ(static_cast<int>(seen.size()), c.framesSeen);
        for (int i = 0; i < c.framesSeen; ++i)
            EXPECT_EQ(seen[i], i);
    }
}

TEST(FrameLoopTest, DesktopHasNoPageToHideOrTell) {
    EXPECT_FALSE(platform::kBrowser);
    EXPECT_TRUE(NextPageFrame{}.await_ready());
    EXPECT_FALSE(platform::PageShownAgain());
    platform::PageFramePresented(1);  // nothing to tell, nothing breaks
    EXPECT_FALSE(platform::PageShownAgain());
}

}  // namespace
