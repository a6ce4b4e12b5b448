// gloop: plays the game, or checks its content (`gloop validate`).

#include "platform/app/CommandLine.h"

int main(int argc, char** argv) {
    using namespace platform;
    int exitCode = 0;
    bool exit = false;
    const CommandLine cli = CommandLine::Parse(argc, argv, exitCode, exit);
    if (exit) return exitCode;
    if (cli.command == CommandLine::Command::Validate) return RunValidate(cli.contentDir);
    if (cli.headless) return RunHeadless(cli, false);
    return RunWindowed(cli);
}
