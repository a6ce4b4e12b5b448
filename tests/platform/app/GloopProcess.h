#pragma once
// The built gloop binary run as a child process, for what only a whole run
// shows: its exit code, what it prints, what it leaves on disk, how it takes
// a signal. Output goes to files, so a chatty child never blocks on a pipe.

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

struct GloopRun {
    int exitCode = -1;  // -1 when a signal ended it
    int killedBy = 0;   // that signal
    std::string out, err;
};

class GloopProcess {
public:
    struct Environment {
        std::vector<std::string> set;    // "NAME=value", over the test's own
        std::vector<std::string> unset;  // names left out
    };

    // Starts `gloop args...` with the test's environment changed as told.
    explicit GloopProcess(const std::vector<std::string>& args, const Environment& env = {});
    // Kills and reaps a child still running.
    ~GloopProcess();
    GloopProcess(const GloopProcess&) = delete;
    GloopProcess& operator=(const GloopProcess&) = delete;

    pid_t pid() const { return pid_; }
    void Signal(int signal) const;
    // Waits for the child's end; a child still running after `seconds` is
    // killed, and the test fails.
    GloopRun Wait(double seconds = 120);

private:
    TempDir output_;
    pid_t pid_ = -1;
};

// Runs `gloop args...` to its end.
GloopRun RunGloop(const std::vector<std::string>& args, const GloopProcess::Environment& env = {});

}  // namespace testing_support
