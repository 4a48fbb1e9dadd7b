// Signals through a self-pipe (see signal_pipe.h).
#include "text/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// The handler's only way to the pipe; -1 while there is none, and signals are then dropped.
volatile sig_atomic_t g_writeFd = -1;

void OnSignal(int sig)
{
    // write may change errno, and the interrupted code may be about to read its own.
    int savedErrno = errno;
    int fd = g_writeFd;
    if (fd >= 0) {
        unsigned char byte = static_cast<unsigned char>(sig);
        // A full pipe already holds enough to wake the loop; the byte may be lost then.
        [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe()
{
    int fds[2];
    // Non-blocking at both ends: a handler never hangs on a full pipe, and drain stops once the
    // pipe is empty. On failure no handler is installed and ok() stays false.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // Set before the handlers go in, so that the first signal already finds the pipe.
    g_writeFd = writeFd_;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted writes and reads start again; poll(2) still wakes with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &previous_[i]);
}

SignalPipe::~SignalPipe()
{
    if (readFd_ < 0)
        return;
    // The old dispositions return before the pipe closes; otherwise a late signal could write to a
    // closed descriptor, or to one since reused.
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
    g_writeFd = -1;
    close(readFd_);
    close(writeFd_);
}

std::vector<int> SignalPipe::drain()
{
    std::vector<int> signals;
    unsigned char buf[64];
    for (;;) {
        ssize_t n = read(readFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        signals.insert(signals.end(), buf, buf + n);
    }
    return signals;
}

void SignalPipe::StopProcess()
{
    struct sigaction defaultAction {};
    struct sigaction ours {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTSTP, &defaultAction, &ours);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigset_t old;
    // While blocked, the raised signal would only stay pending. Unblocked, it stops the process
    // inside raise, and the lines after it run once the process is continued.
    sigprocmask(SIG_UNBLOCK, &set, &old);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace platform
