// Runs a check in a forked child with a bound on the wait, for operations that must not
// block (a hang fails the test instead of hanging the suite).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tavro_test {

enum class ChildOutcome { Passed, Failed, TimedOut, Crashed };

inline const char* ToString(ChildOutcome outcome)
{
    switch (outcome) {
    case ChildOutcome::Passed:
        return "passed";
    case ChildOutcome::Failed:
        return "failed";
    case ChildOutcome::TimedOut:
        return "timed out";
    case ChildOutcome::Crashed:
        return "crashed";
    }
    return "?";
}

// Runs body() in a forked child and returns its exit code, or kChildTimedOut (killed
// after limit) or kChildCrashed (ended by a signal, or could not start).
constexpr int kChildTimedOut = -1;
constexpr int kChildCrashed = -2;
inline int RunInChildForCode(const std::function<int()>& body,
                             std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    pid_t pid = ::fork();
    if (pid < 0)
        return kChildCrashed;
    if (pid == 0)
        ::_exit(body());
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kChildTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kChildCrashed;
}

// check() runs in the child; its result is the outcome.
inline ChildOutcome RunInChild(const std::function<bool()>& check,
                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    switch (RunInChildForCode([&] { return check() ? 0 : 1; }, limit)) {
    case 0:
        return ChildOutcome::Passed;
    case kChildTimedOut:
        return ChildOutcome::TimedOut;
    case kChildCrashed:
        return ChildOutcome::Crashed;
    default:
        return ChildOutcome::Failed;
    }
}

}  // namespace tavro_test
