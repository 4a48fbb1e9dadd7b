// Start-up of build/tavro: --help, -h and --version answer on standard output without a
// terminal; "--" opens a file whose name begins with a dash, or has quotes of its own.
// Otherwise it refuses to run without a terminal: when standard input or output is not
// one, or there is no controlling terminal to open, it prints one line on stderr and exits
// non-zero without writing a byte to the terminal or changing its settings.
#include <gtest/gtest.h>

#include <set>

#include "support/temp_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/tavro_terminal_fixture.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs build/tavro with the given arguments in a new session without a controlling
// terminal, with the given standard input and output (-1: a pipe), stderr to a pipe.
// Bounded by 10 s.
Outcome RunTavro(const std::vector<std::string>& args, int in, int out, const char* display = nullptr)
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
        std::vector<char*> argv{const_cast<char*>(path)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::string displayVariable = display ? std::string("DISPLAY=") + display : "";
        char* const env[] = {const_cast<char*>("TERM=xterm"), const_cast<char*>("LANG=C.UTF-8"),
                             display ? displayVariable.data() : nullptr, nullptr};
        ::execve(path, argv.data(), env);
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
        Outcome outcome = RunTavro({"file.txt"}, row.stdinTerminal ? slave : devnull, row.stdoutTerminal ? slave : -1);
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

// The options answer on standard output and exit 0, with nothing but a pipe attached
// (tavro --help | less); they count only as the one argument, and anything else is a file
// name as ever, which then needs a terminal.
// --window without a display to open is a one-line error, exit 1, with nothing made; so
// is a run with no terminal where no window opens either.
TEST(StartupTest, AWindowWithoutADisplayIsAClearError)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool terminal;
        const char* display;
        const char* message;
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    const Row rows[] = {
        {"--window, no display named", {"--window", "made.txt"}, true, nullptr,
         "tavro: no X display to open a window on (DISPLAY is not set)\n"},
        {"--window, a display that is not there", {"--window", "made.txt"}, true, ":31999",
         "tavro: cannot open the X display \":31999\"\n"},
        {"no terminal, a display that is not there", {"made.txt"}, false, ":31999",
         "tavro: standard input and output must be a terminal (cannot open the X display \":31999\")\n"},
    };
    // clang-format on
    tavro_test::TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        std::vector<std::string> args = row.args;
        args.back() = folder.file(args.back());
        Outcome outcome = RunTavro(args, row.terminal ? slave : devnull, row.terminal ? slave : -1, row.display);
        EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 1) << outcome.status;
        EXPECT_EQ(outcome.err, row.message);
        EXPECT_EQ(folder.entries(), std::set<std::string>{});
        ::close(devnull);
        ::close(slave);
        ::close(master);
    }
}

TEST(StartupTest, HelpAndVersionNeedNoTerminal)
{
    const std::string usage = "Usage: tavro [--window] [FILE]\n";
    const std::string notATerminal = "tavro: standard input and output must be a terminal\n";
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string outStart;  // what standard output begins with
        std::string err;
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    const Row rows[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "tavro " TAVRO_VERSION "\n", ""},
        // A mistyped option is an error (exit 2), never a file name that Ctrl+S creates.
        {{"--help", "notes.txt"}, 2, "", "tavro: --help takes no other arguments; see tavro --help\n"},
        {{"-x"}, 2, "", "tavro: unknown option -x (tavro -- -x opens a file of that name); see tavro --help\n"},
        {{"--foo", "notes.txt"}, 2, "",
         "tavro: unknown option --foo (tavro -- --foo opens a file of that name); see tavro --help\n"},
        {{"--window", "--foo"}, 2, "",
         "tavro: unknown option --foo (tavro -- --foo opens a file of that name); see tavro --help\n"},
        // Names after -- are names; a lone dash is one too.
        {{"--", "--help"}, 1, "", notATerminal},
        {{"-"}, 1, "", notATerminal},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0] + (row.args.size() > 1 ? " " + row.args[1] : ""));
        int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        Outcome outcome = RunTavro(row.args, devnull, -1);
        ASSERT_TRUE(WIFEXITED(outcome.status)) << outcome.status;
        EXPECT_EQ(WEXITSTATUS(outcome.status), row.status);
        EXPECT_EQ(outcome.out.substr(0, row.outStart.size()), row.outStart) << outcome.out;
        EXPECT_EQ(outcome.err, row.err);
        ::close(devnull);
    }
}

// The help shows how to save and quit; a help that cannot be written is a failure.
TEST(StartupTest, HelpTellsHowToSaveAndQuitAndFailsWhenItCannotBeWritten)
{
    int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    Outcome shown = RunTavro({"--help"}, devnull, -1);
    for (const char* words : {"Ctrl+S saves", "Alt+F, X quits", "-- FILE", "--version"})
        EXPECT_NE(shown.out.find(words), std::string::npos) << words << " not in:\n" << shown.out;

    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Outcome lost = RunTavro({"--help"}, devnull, full);
    EXPECT_TRUE(WIFEXITED(lost.status) && WEXITSTATUS(lost.status) == 1) << lost.status;
    EXPECT_EQ(lost.err, "tavro: cannot write to standard output: No space left on device\n");
    ::close(full);
    ::close(devnull);
}

// After "--" the rest of the line is the file's name, opened as it is: a name that begins
// with a dash, that is an option's, or that is enclosed in quotes of its own.
TEST(StartupTest, DoubleDashOpensTheNamedFile)
{
    struct Row {
        std::vector<std::string> args;
        std::string file;
    };
    const Row rows[] = {
        {{"--", "-notes.txt"}, "-notes.txt"},
        {{"--", "--help"}, "--help"},
        {{"--", "\"quoted\""}, "\"quoted\""},
        {{"--", "two", "words"}, "two words"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        tavro_test::TempFolder folder;
        tavro_test::WriteBytes(folder.file(row.file), "text of " + row.file + "\n");
        tavro_test::PtyTerminal pty;
        tavro_test::PtyTerminal::Options options;
        options.cwd = folder.path();
        std::vector<std::string> argv{TAVRO_BINARY};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        ASSERT_TRUE(pty.start(argv, options));
        ASSERT_TRUE(pty.waitForText("File  Edit  Help")) << pty.screenText();
        pty.waitQuiet();
        EXPECT_TRUE(tavro_test::StartsWith(pty.row(1), "text of " + row.file)) << pty.screenText();
        pty.send("\033fx");  // Alt+F, Exit
        std::optional<int> status = pty.waitExit();
        ASSERT_TRUE(status) << pty.screenText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
}

}  // namespace
