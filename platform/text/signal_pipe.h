// Signals for a display backend through a self-pipe: the handlers only write the
// signal's number as one byte; the backend's poll wakes up and handles it in the loop.
// Handled: SIGWINCH, SIGTERM, SIGINT, SIGHUP, SIGTSTP and SIGCONT. The previous
// dispositions come back when the pipe is destroyed.
#pragma once

#include <signal.h>

#include <array>
#include <vector>

namespace platform {

class SignalPipe {
public:
    // At most one exists at a time (the handlers write to its pipe).
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    bool ok() const { return readFd_ >= 0; }
    // The end to poll for POLLIN.
    int fd() const { return readFd_; }
    // The signals received since the last call, in order of arrival.
    std::vector<int> drain();

    // Runs the default action of SIGTSTP (the process stops here until continued), with
    // the handler out of the way meanwhile.
    static void StopProcess();

    static constexpr std::array<int, 6> kSignals = {SIGWINCH, SIGTERM, SIGINT, SIGHUP, SIGTSTP, SIGCONT};

private:
    int readFd_ = -1;
    int writeFd_ = -1;
    std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace platform
