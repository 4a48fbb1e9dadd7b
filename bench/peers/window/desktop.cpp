// Xvfb and dbus-daemon as child processes, each telling its address through a pipe.
#include "desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <poll.h>

#include <cstring>
#include <vector>

namespace peers {
namespace {

// Starts argv with `fdArg` replaced by the write end of a pipe, and reads the first line the
// program writes there (within 10 s). Returns the pid, or -1.
pid_t StartTelling(std::vector<std::string> argv, const std::string& fdArg, std::string& line)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    for (auto& a : argv) {
        if (a == fdArg)
            a = std::to_string(fds[1]);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setpgid(0, 0);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        if (fdArg == "stdout")
            ::dup2(fds[1], 1);
        else
            ::dup2(null, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return -1;
    }
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

std::unique_ptr<Desktop> Desktop::Start(std::string& error)
{
    std::unique_ptr<Desktop> desktop(new Desktop);
    std::string number;
    desktop->xvfb_ = StartTelling(
        {"Xvfb", "-displayfd", "FD", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, "FD", number);
    if (desktop->xvfb_ < 0 || number.empty()) {
        error = "Xvfb did not start (is the xvfb package installed?)";
        return nullptr;
    }
    desktop->display_ = ":" + number;
    std::string address;
    desktop->busDaemon_ = StartTelling({"dbus-daemon", "--session", "--nofork", "--print-address"}, "stdout", address);
    desktop->bus_ = address;
    return desktop;
}

Desktop::~Desktop()
{
    Stop(busDaemon_);
    Stop(xvfb_);
}

}  // namespace peers
