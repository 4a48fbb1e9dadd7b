// Start-up refuses to run without a terminal: when standard input or output is not one,
// or there is no controlling terminal to open, build/tavro prints one line on stderr and
// exits non-zero without writing a byte to the terminal or changing its settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/pty_terminal.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs build/tavro in a new session without a controlling terminal, with the given
// standard input and output (-1: a pipe), stderr to a pipe. Bounded by 10 s.
Outcome RunTavro(int in, int out)
{
    Outcome result;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return result;
    const char* path = TAVRO_BINARY;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::dup2(in, 0);
        ::dup2(out >= 0 ? out : outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        char* const argv[] = {const_cast<char*>(path), const_cast<char*>("file.txt"), nullptr};
        char* const env[] = {const_cast<char*>("TERM=xterm"), const_cast<char*>("LANG=C.UTF-8"), nullptr};
        ::execve(path, argv, env);
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buf, size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    if (open > 0)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &result.status, 0);
    return result;
}

std::string Pending(int master)
{
    std::string bytes;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0)
        bytes.append(buf, size_t(n));
    return bytes;
}

TEST(StartupTest, RefusesWithoutATerminal)
{
    struct Row {
        const char* name;
        bool stdinTerminal;
        bool stdoutTerminal;
        const char* message;
    };
    const Row rows[] = {
        {"neither is a terminal", false, false, "tavro: standard input and output must be a terminal\n"},
        {"output is not a terminal", true, false, "tavro: standard input and output must be a terminal\n"},
        {"input is not a terminal", false, true, "tavro: standard input and output must be a terminal\n"},
        {"no controlling terminal", true, true, "tavro: cannot open /dev/tty: No such device or address\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        termios before{};
        ::tcgetattr(slave, &before);
        int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        Outcome outcome = RunTavro(row.stdinTerminal ? slave : devnull, row.stdoutTerminal ? slave : -1);
        EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) != 0) << outcome.status;
        EXPECT_EQ(outcome.err, row.message);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(Pending(master), "") << "wrote to the terminal";
        termios after{};
        ::tcgetattr(slave, &after);
        EXPECT_TRUE(tavro_test::SameSettings(before, after));
        ::close(devnull);
        ::close(slave);
        ::close(master);
    }
}

}  // namespace
