// The command line's scene, window and screenshot options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

using platform::CommandLine;

namespace {

CommandLine Parse(std::vector<std::string> args, int& exitCode, bool& exit) {
    args.insert(args.begin(), "gloop");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), exitCode, exit);
}

TEST(CommandLineTest, SceneAndScreenshotOptions) {
    struct Case {
        std::vector<std::string> args;
        bool exit;
        int frames;
        std::string screenshot;
        std::string scene = "";
    };
    const Case cases[] = {
        {{}, false, 0, ""},
        // One frame unless told otherwise.
        {{"--screenshot", "a.png"}, false, 1, "a.png"},
        {{"--screenshot", "a.png", "--frames", "30"}, false, 30, "a.png"},
        {{"--scene", "Showcase", "--screenshot", "a.png"}, false, 1, "a.png", "Showcase"},
        // No GL without a window.
        {{"--screenshot", "a.png", "--headless"}, true, 0, ""},
    };
    for (const Case& c : cases) {
        int code = 0;
        bool exit = false;
        const CommandLine cli = Parse(c.args, code, exit);
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + " ... " + c.args.back();
        EXPECT_EQ(exit, c.exit) << label;
        if (c.exit) {
            EXPECT_NE(code, 0) << label;
            continue;
        }
        EXPECT_EQ(cli.frames, c.frames) << label;
        EXPECT_EQ(cli.screenshot.string(), c.screenshot) << label;
        EXPECT_EQ(cli.scene, c.scene) << label;
        EXPECT_FALSE(cli.headless) << label;
    }
}

}  // namespace
