// build/tavro in a pseudo-terminal, ended or not by signals: every signal whose default
// action ends the process restores the terminal first (settings, modes, the leave
// sequence written) and then ends the editor as that signal would; the signals that only
// make a write fail, and those ignored by whoever started the editor, leave it running. A
// save past the file-size limit is a failed write like any other. And where the terminal
// has no alternate screen, every way out leaves the screen clean.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/terminal_modes.h"
#include "support/pty_terminal.h"
#include "support/tavro_terminal_fixture.h"
#include "support/temp_folder.h"

using tavro_test::EndsWith;
using tavro_test::Hex;
using tavro_test::PtyTerminal;
using tavro_test::TavroTerminalTest;

namespace {

// Ended by `sig`: the terminal is as it was, and the last bytes the editor wrote are the
// leave sequence (mouse off, screen cleared, alternate screen left).
void ExpectEndedByAndRestored(const PtyTerminal& pty, std::optional<int> status, int sig)
{
    ASSERT_TRUE(status) << "still running:\n" << pty.screenText();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << "wait status " << *status;
    EXPECT_TRUE(tavro_test::SameSettings(pty.settingsBefore(), pty.settingsNow()));
    for (int mode : {1000, 1002, 1006, 2004, 1049, 2026})
        EXPECT_EQ(pty.privateMode(mode), 0) << "mode " << mode << " left on";
    EXPECT_NE(pty.insertMode(), 1) << "insert mode left on";
    EXPECT_FALSE(pty.altScreen());
    std::string leave = platform::TerminalModes::LeaveSequence({});
    EXPECT_TRUE(EndsWith(pty.output(), leave)) << Hex(pty.output().substr(pty.output().size() - leave.size()));
}

struct SignalRow {
    const char* name;
    int signal;
    bool ignoredAtStart;
    bool ends;  // false: the editor goes on
};

void PrintTo(const SignalRow& row, std::ostream* out)
{
    *out << row.name;
}

class TavroSignalTest : public TavroTerminalTest, public ::testing::WithParamInterface<SignalRow> {};

TEST_P(TavroSignalTest, EndsTheEditorAsItWouldWithTheTerminalRestoredOrLeavesItRunning)
{
    const SignalRow& row = GetParam();
    PtyTerminal::Options options;
    if (row.ignoredAtStart)
        options.ignoredSignals = {row.signal};
    start("hello, a line long enough that typing before it moves the rest\n", options);
    if (row.ends) {
        // Typing before a long line leaves the terminal in insert mode, which the way out
        // must end too.
        pty_.send("ab");
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("abhello", 0) == 0; })) << pty_.screenText();
        ASSERT_EQ(pty_.insertMode(), 1);
    }
    pty_.signal(row.signal);
    if (row.ends) {
        ExpectEndedByAndRestored(pty_, pty_.waitExit(), row.signal);
        return;
    }
    // Still there, and it still works: the menu's Exit ends it with 0. An ignored signal
    // is discarded when sent, so it cannot arrive after the keys.
    quit();
    expectRestored();
}

// A table laid out by hand:
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Signals, TavroSignalTest,
    ::testing::Values(
        SignalRow{"USR1", SIGUSR1, false, true},
        SignalRow{"USR2", SIGUSR2, false, true},
        SignalRow{"ALRM", SIGALRM, false, true},
        SignalRow{"VTALRM", SIGVTALRM, false, true},
        SignalRow{"PROF", SIGPROF, false, true},
        SignalRow{"XCPU", SIGXCPU, false, true},
        SignalRow{"IO", SIGIO, false, true},
        SignalRow{"PWR", SIGPWR, false, true},
        SignalRow{"STKFLT", SIGSTKFLT, false, true},
        SignalRow{"QUIT", SIGQUIT, false, true},
        SignalRow{"SYS", SIGSYS, false, true},
        SignalRow{"TRAP", SIGTRAP, false, true},
        SignalRow{"ABRT", SIGABRT, false, true},
        SignalRow{"RTMIN", SIGRTMIN, false, true},
        SignalRow{"RTMIN3", SIGRTMIN + 3, false, true},
        SignalRow{"RTMAX", SIGRTMAX, false, true},
        // A write past a limit or into a closed pipe fails with an error instead.
        SignalRow{"XFSZGoesOn", SIGXFSZ, false, false},
        SignalRow{"PIPEGoesOn", SIGPIPE, false, false},
        // Ignored by whoever started the editor (nohup, a shell's background job): ignored still.
        SignalRow{"USR1IgnoredAtStartGoesOn", SIGUSR1, true, false},
        SignalRow{"QUITIgnoredAtStartGoesOn", SIGQUIT, true, false}),
    [](const ::testing::TestParamInfo<SignalRow>& info) { return std::string(info.param.name); });
// clang-format on

// Under `ulimit -f`, saving a file larger than the limit is a write that fails: the editor
// says so and goes on.
TEST_F(TavroTerminalTest, SavePastTheFileSizeLimitFailsAndTheEditorGoesOn)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of a file larger than the limit\n";
    ASSERT_GT(text.size(), 8000u);
    PtyTerminal::Options options;
    options.fileSizeLimit = 4096;
    start(text, options);
    pty_.send(tavro_test::kCtrlS);
    ASSERT_TRUE(pty_.waitForText("Could not write file")) << pty_.screenText();
    EXPECT_TRUE(pty_.running());
    pty_.send("\r");  // OK
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.screenText().find("Could not write") == std::string::npos; }))
        << pty_.screenText();
    quit();
    expectRestored();
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), text) << "the file was torn";
}

// Where the terminal has no alternate screen (GNU screen's default, the Linux console), the
// editor's last frame would stay under the shell's prompt: every way out clears it.
struct LeaveRow {
    const char* name;
    int signal;  // 0: Exit from the File menu
};

void PrintTo(const LeaveRow& row, std::ostream* out)
{
    *out << row.name;
}

class TavroLeaveTest : public TavroTerminalTest, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(TavroLeaveTest, WithoutAnAlternateScreenTheScreenIsLeftClean)
{
    const LeaveRow& row = GetParam();
    PtyTerminal::Options options;
    options.alternateScreen = false;
    start("hello\n", options);
    ASSERT_FALSE(pty_.altScreen());
    if (row.signal == 0) {
        quit();
    } else {
        pty_.signal(row.signal);
        ASSERT_TRUE(pty_.waitExit()) << pty_.screenText();
    }
    EXPECT_EQ(pty_.screenText(), std::string(size_t(pty_.rows()), '\n'));
    EXPECT_EQ(pty_.cursor().col, 0);
    EXPECT_TRUE(tavro_test::SameSettings(pty_.settingsBefore(), pty_.settingsNow()));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TavroLeaveTest,
                         ::testing::Values(LeaveRow{"Exit", 0}, LeaveRow{"HangUpSignal", SIGHUP},
                                           LeaveRow{"EndingSignal", SIGUSR2}, LeaveRow{"Abort", SIGABRT}),
                         [](const ::testing::TestParamInfo<LeaveRow>& info) { return std::string(info.param.name); });

}  // namespace
