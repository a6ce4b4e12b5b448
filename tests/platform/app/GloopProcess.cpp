/*
 * Builds the child's arguments and environment, forks, and sends the child's stdout and stderr to
 * files in a temporary directory. Wait polls for the end, then turns the status and both files
 * into a GloopRun. The shared pid_ is positive only while there is a child to signal or reap.
 */
#include "platform/app/GloopProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// With no '=', find gives npos and the whole string counts as the name.
std::string NameOf(const std::string& assignment) {
    return assignment.substr(0, assignment.find('='));
}

}  // namespace

GloopProcess::GloopProcess(const std::vector<std::string>& args, const Environment& env) {
    std::vector<std::string> argv{GLOOP_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
        const std::string name = NameOf(*e);
        bool replaced = false;
        for (const std::string& n : env.unset)
            replaced = replaced || n == name;
        for (const std::string& s : env.set)
            replaced = replaced || NameOf(s) == name;
        if (!replaced) envp.push_back(*e);
    }
    // Inherited entries of the same name were dropped above, so a set value has no older duplicate
    // ahead of it.
    envp.insert(envp.end(), env.set.begin(), env.set.end());
    // Everything the child needs is made before fork: only async-signal-safe
    // calls run between fork and exec.
    std::vector<char*> argvp, envpp;
    // These pointers aim into the strings of argv and envp, so neither vector may change from here
    // until execve.
    for (std::string& a : argv)
        argvp.push_back(a.data());
    argvp.push_back(nullptr);
    for (std::string& e : envp)
        envpp.push_back(e.data());
    envpp.push_back(nullptr);
    const std::string out = (output_.path() / "out").string();
    const std::string err = (output_.path() / "err").string();
    pid_ = ::fork();
    if (pid_ == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the test process. Wait
        // reports 126 for failed redirection, 127 for a failed execve.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        ::execve(argvp[0], argvp.data(), envpp.data());
        ::_exit(127);
    }
    EXPECT_GT(pid_, 0) << "fork failed";
}

GloopProcess::~GloopProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void GloopProcess::Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

GloopRun GloopProcess::Wait(double seconds) {
    GloopRun run;
    if (pid_ <= 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs.
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        ADD_FAILURE() << "gloop still running after " << seconds << " s: killed";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    // Once reaped, the number may pass to another process. At -1, Signal and the destructor do
    // nothing, and a second Wait returns a default GloopRun.
    pid_ = -1;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.killedBy = WTERMSIG(status);
    run.out = output_.Read("out");
    run.err = output_.Read("err");
    return run;
}

GloopRun RunGloop(const std::vector<std::string>& args, const GloopProcess::Environment& env) {
    GloopProcess process(args, env);
    return process.Wait();
}

}  // namespace testing_support
