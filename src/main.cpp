// gloop: plays the game, checks its content (`gloop validate`) or plays every
// level's solution (`gloop verify-levels`).

#include "levels/VerifyLevels.h"
#include "platform/app/CommandLine.h"

int main(int argc, char** argv) {
    using namespace platform;
    int exitCode = 0;
    bool exit = false;
    const CommandLine cli = CommandLine::Parse(argc, argv, exitCode, exit);
    if (exit) return exitCode;
    if (cli.command == CommandLine::Command::Validate) return RunValidate(cli.contentDir);
    if (cli.command == CommandLine::Command::VerifyLevels)
        return levels::RunVerifyLevels(cli.contentDir, {cli.seed != 0 ? cli.seed : 1, cli.verifyLevel,
                                                        cli.verifyPictures});
    if (cli.headless) return RunHeadless(cli, false);
    return RunWindowed(cli);
}
