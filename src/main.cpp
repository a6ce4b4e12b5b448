// gloop: plays the game, checks its content (`gloop validate`), plays every
// level's solution (`gloop verify-levels`), reads the analytics files back
// (`gloop report`), lays the content files out (`gloop fmt`) or edits a level
// (`gloop edit`).

#include <iostream>
#include <string>

#include "analytics/AnalyticsReport.h"
#include "apps/AppsIntegration.h"
#include "editor/EditorApp.h"
#include "levels/VerifyLevels.h"
#include "platform/app/CommandLine.h"
#include "platform/app/FormatCommand.h"
#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"

namespace {

// "args: --frames 30 --data-dir 'my saves'", for the log file's run-start line.
std::string DescribeArguments(int argc, char** argv) {
    if (argc <= 1) return "no arguments";
    std::string out = "args:";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool quote = a.empty() || a.find_first_of(" \t'\"") != std::string::npos;
        out += quote ? " '" + a + "'" : " " + a;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform;
    int exitCode = 0;
    bool exit = false;
    const CommandLine cli = CommandLine::Parse(argc, argv, exitCode, exit);
    if (exit) return exitCode;
    Log::SetRunInfo(DescribeArguments(argc, argv));
    if (cli.command == CommandLine::Command::Validate) return RunValidate(cli.contentDir);
    if (cli.command == CommandLine::Command::Format)
        return RunFormat(cli.contentDir, cli.check, std::cout, std::cerr);
    if (cli.command == CommandLine::Command::Report)
        return apps::RunReport(cli.dataDir.empty() ? DataDirectory::Path() : cli.dataDir,
                               cli.reportHtml, std::cout, std::cerr);
    // The outside services (analytics, ads manager, app events) start from
    // their settings with each run's first scene, plays and verify-levels
    // alike, and write out when the run ends.
    apps::AppsIntegration::Install();
    if (cli.command == CommandLine::Command::VerifyLevels) {
        levels::VerifyOptions options;
        options.seed = cli.seed != 0 ? cli.seed : 1;
        options.level = cli.verifyLevel;
        options.pictures = cli.verifyPictures;
        options.windowWidth = cli.windowWidth;
        options.windowHeight = cli.windowHeight;
        options.dataDir = cli.dataDir;
        return levels::RunVerifyLevels(cli.contentDir, options);
    }
    if (cli.command == CommandLine::Command::Edit) return editor::RunEditor(cli);
    if (cli.headless) return RunHeadless(cli, false);
    return RunWindowed(cli);
}
