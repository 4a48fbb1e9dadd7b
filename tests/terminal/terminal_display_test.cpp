// The terminal backend end to end: the display program (display_program.cpp) in a
// pseudo-terminal, its output drawn by libvterm. Start-up engages the modes; keys, mouse
// and pastes arrive decoded (control keys as keys, not signals); resizes and signals
// become events; and every way out (quit, SIGHUP, a closed terminal, a crash, a stop)
// leaves the terminal's settings and modes as they were before.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "terminal/terminal_display.h"
#include "support/pty_terminal.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

using tavro_test::kSanitized;
using tavro_test::PtyTerminal;
using tavro_test::SleepCount;

namespace {

std::string SelfPath()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// True if the child died by this signal or, in a sanitized build, exited with a nonzero status.
// SIGABRT gets no such allowance: abort() must end by its signal in every build.
bool EndedBy(int status, int signal)
{
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == signal;
    return kSanitized && signal != SIGABRT && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

class TerminalDisplayTest : public ::testing::Test {
protected:
    // Waits for the first line only when both sizes are above zero, because a terminal without
    // cells could never show it.
    void start(const char* mode = "plain", int cols = 80, int rows = 24)
    {
        PtyTerminal::Options options;
        options.cols = cols;
        options.rows = rows;
        options.cwd = folder_.path();
        options.env.push_back(std::string("TAVRO_DISPLAY_PROGRAM=") + mode);
        ASSERT_TRUE(pty_.start({SelfPath()}, options));
        if (cols > 0 && rows > 0) {
            ASSERT_TRUE(pty_.waitForText("ready " + std::to_string(cols) + "x" + std::to_string(rows)))
                << pty_.screenText();
        }
    }

    // Sends bytes and waits for the program to log the next event as `described`.
    void expectEvent(std::string_view bytes, const std::string& described)
    {
        pty_.send(bytes);
        // The number tells repeated events apart and exposes extra ones: if one input made two
        // events, the next expected number would already be taken by the wrong text.
        std::string line = "#" + std::to_string(++events_) + " " + described;
        EXPECT_TRUE(pty_.waitForText(line)) << "waiting for " << line << "\n" << pty_.screenText();
    }

    // The terminal is as it was before the program: settings, modes, the user's screen.
    void expectRestored()
    {
        EXPECT_TRUE(tavro_test::SameSettings(pty_.settingsBefore(), pty_.settingsNow()));
        for (int mode : {1, 1000, 1002, 1006, 1036, 2004, 1049, 2026})
            EXPECT_EQ(pty_.privateMode(mode), 0) << "mode " << mode << " left on";
        // These two run the other way round: they are on before the program starts, so restored
        // means 1.
        EXPECT_EQ(pty_.privateMode(7), 1) << "auto-wrap not back on";
        EXPECT_EQ(pty_.privateMode(25), 1) << "cursor not shown";
        EXPECT_FALSE(pty_.altScreen());
    }

    // Declared before pty_ and so destroyed after it: the program's working folder outlives the
    // terminal object.
    tavro_test::TempFolder folder_;
    PtyTerminal pty_;
    // Only expectEvent() counts here, so tests that cause events by signals or resizes spell the
    // numbers out themselves.
    int events_ = 0;
};

TEST_F(TerminalDisplayTest, StartUpEngagesRawModeAndScreenModes)
{
    start();
    EXPECT_TRUE(pty_.altScreen());
    for (int mode : {1, 1049, 1000, 1002, 1006, 1036, 2004})
        EXPECT_EQ(pty_.privateMode(mode), 1) << "mode " << mode;
    EXPECT_EQ(pty_.privateMode(7), 0) << "auto-wrap left on";
    termios now = pty_.settingsNow();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // IXON would swallow Ctrl+S and Ctrl+Q, and ICRNL would turn Enter's CR into LF.
    EXPECT_EQ(now.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    EXPECT_EQ(pty_.cursor().row, 0);
    // "ready 80x24" is 11 characters long, so a caret right after it stands at column 11.
    EXPECT_EQ(pty_.cursor().col, 11) << "the cursor stands at the caret";
}

TEST_F(TerminalDisplayTest, KeysMouseAndPasteArriveDecoded)
{
    start();
    struct Row {
        const char* name;
        std::string bytes;
        std::string described;
    };
    // Mouse reports count cells from 1 and the log from 0, so 5;3 becomes 4 2. The X10 form sends
    // each value as a character 32 higher: '!' is 33, thus cell 1, logged as 0.
    const Row rows[] = {
        {"letter", "a", "key vk=41 ch=61 mods=0"},
        {"Ctrl+C is a key, not SIGINT", "\x03", "key vk=43 ch=3 mods=2"},
        {"Ctrl+Z is a key, not a stop", "\x1a", "key vk=5A ch=1A mods=2"},
        {"Ctrl+S is not flow control", "\x13", "key vk=53 ch=13 mods=2"},
        {"Ctrl+Q is not flow control", "\x11", "key vk=51 ch=11 mods=2"},
        {"Ctrl+V is not literal-next", "\x16", "key vk=56 ch=16 mods=2"},
        {"Ctrl+O is not discard", "\x0f", "key vk=4F ch=F mods=2"},
        {"Ctrl+backslash is not SIGQUIT", "\x1c", "key vk=0 ch=1C mods=2"},
        {"Enter stays CR", "\r", "key vk=D ch=D mods=0"},
        {"Backspace", "\x7f", "key vk=8 ch=8 mods=0"},
        {"lone Esc after its timeout", "\x1b", "key vk=1B ch=1B mods=0"},
        {"Alt+x", "\x1bx", "key vk=58 ch=78 mods=4"},
        {"Ctrl+Delete", "\x1b[3;5~", "key vk=2E ch=0 mods=2"},
        {"UTF-8 character", "\xc3\xa9", "key vk=0 ch=E9 mods=0"},
        {"SGR mouse press", "\x1b[<0;5;3M", "mouse press left 4 2 mods=0"},
        {"SGR mouse drag", "\x1b[<32;6;3M", "mouse move left 5 2 mods=0"},
        {"SGR mouse release", "\x1b[<0;6;3m", "mouse release left 5 2 mods=0"},
        {"SGR wheel", "\x1b[<65;1;1M", "mouse wheeldown none 0 0 mods=0"},
        {"X10 mouse press", "\x1b[M !!", "mouse press left 0 0 mods=0"},
        {"paste with controls inside", "\x1b[200~a\x1b[Ab\r\x03\x1b[201~", "paste a\\x1B[Ab\\xD\\x3"},
        {"focus report", "\x1b[I", "focus in"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Waiting for each line before the next send keeps the lone ESC apart from the following
        // row, whose bytes would otherwise join it into another sequence.
        expectEvent(row.bytes, row.described);
    }
    EXPECT_TRUE(pty_.running());
}

TEST_F(TerminalDisplayTest, IdleProgramSleeps)
{
    start();
    pty_.waitQuiet();
    long before = SleepCount(pty_.pid());
    ASSERT_GE(before, 0);
    ::usleep(300000);
    // A loop polling with a short timeout would go back to sleep and raise the count within the
    // 300 ms.
    EXPECT_EQ(SleepCount(pty_.pid()), before) << "the program woke up without input";
    // A pending ESC is the one time it waits with a timeout.
    expectEvent("\x1b", "key vk=1B ch=1B mods=0");
}

TEST_F(TerminalDisplayTest, ResizeRedrawsAtTheNewSizeDownToNothing)
{
    start();
    pty_.resize(100, 30);
    EXPECT_TRUE(pty_.waitForText("#1 resize 100x30")) << pty_.screenText();
    EXPECT_EQ(pty_.row(0), "ready 100x30");
    // Too small to show anything useful, then nothing at all: drawing clips, nothing breaks.
    pty_.resize(1, 1);
    pty_.waitQuiet();
    EXPECT_EQ(pty_.row(0), "r");
    pty_.resize(0, 0);
    pty_.waitQuiet();
    pty_.resize(80, 24);
    ASSERT_TRUE(pty_.waitFor([&] {
        return pty_.row(0) == "ready 80x24" && pty_.screenText().find("resize 80x24") != std::string::npos;
    })) << pty_.screenText();
    EXPECT_EQ(pty_.row(1), "#1 resize 100x30");
    // Every row below the log is blank: nothing is left over from the smaller sizes.
    int last = 1;
    // How many events the tiny sizes logged is left open, so the last filled row is searched for;
    // it must hold the final size.
    while (last < 24 && !pty_.row(last + 1).empty())
        ++last;
    EXPECT_NE(pty_.row(last).find("resize 80x24"), std::string::npos);
    for (int y = last + 1; y < 24; ++y)
        EXPECT_EQ(pty_.row(y), "") << "row " << y;
    EXPECT_TRUE(pty_.running());
}

// A terminal may claim up to 65535 x 65535 cells; the display takes at most its cap of each
// (the emulator keeps 80 x 24 and shows the top left of what is drawn).
TEST_F(TerminalDisplayTest, HugeSizesAreCapped)
{
    struct Row {
        int cols;
        int rows;
        const char* taken;
    };
    constexpr auto kMax = platform::TerminalDisplay::kMaxScreen;
    static_assert(kMax.cols == 2000 && kMax.rows == 1000, "the rows below name the cap");
    // A table laid out by hand:
    // clang-format off
    const Row rows[] = {
        {65535, 65535, "2000x1000"},
        {2001, 50, "2000x50"},
        {120, 5000, "120x1000"},
        {2000, 1000, "2000x1000"},
        {80, 24, "80x24"},
    };
    // clang-format on
    start();
    int event = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cols) + "x" + std::to_string(row.rows));
        pty_.announceSize(row.cols, row.rows);
        // One resize event, at the size taken, and a frame of that size.
        std::string logged = "#" + std::to_string(++event) + " resize " + row.taken;
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(event) == logged; })) << pty_.screenText();
        EXPECT_EQ(pty_.row(0), std::string("ready ") + row.taken);
    }
    EXPECT_TRUE(pty_.running());
}

TEST_F(TerminalDisplayTest, QuitRestoresTheTerminal)
{
    start();
    pty_.send("q");
    std::optional<int> status = pty_.waitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    expectRestored();
}

TEST_F(TerminalDisplayTest, TermAndIntAskToClose)
{
    start();
    pty_.signal(SIGTERM);
    EXPECT_TRUE(pty_.waitForText("#1 signal close")) << pty_.screenText();
    pty_.signal(SIGINT);
    EXPECT_TRUE(pty_.waitForText("#2 signal close")) << pty_.screenText();
    EXPECT_TRUE(pty_.running());
}

TEST_F(TerminalDisplayTest, HangupSignalEndsAtOnceAndRestores)
{
    start();
    pty_.signal(SIGHUP);
    std::optional<int> status = pty_.waitExit();
    ASSERT_TRUE(status);
    // 129 is 128 plus SIGHUP's number, 1. It is a normal exit and not death by the signal, so the
    // program had the chance to restore the terminal first.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 129);
    expectRestored();
}

TEST_F(TerminalDisplayTest, ClosedTerminalEndsTheProgram)
{
    start();
    pty_.hangUp();
    std::optional<int> status = pty_.waitExit();
    ASSERT_TRUE(status) << "still running after its terminal closed";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 129) << *status;
}

TEST_F(TerminalDisplayTest, CrashRestoresTheTerminal)
{
    // What the process writes to standard error on its way out must come after the
    // terminal is given back, onto the user's screen, or it vanishes with the program's.
    struct Row {
        const char* name;
        const char* key;
        int signal;
        const char* lastWord;  // on the screen after the program ended; "" for none
    };
    const Row rows[] = {
        {"SIGSEGV raised", "!", SIGSEGV, ""},
        {"write to a protected page", "$", SIGSEGV, ""},
        {"stack overflow", "%", SIGSEGV, ""},
        {"abort", "@", SIGABRT, ""},
        {"uncaught exception", "&", SIGABRT, "display program gave up"},
        {"a message, then abort", "*", SIGABRT, "display program: last word before abort"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyTerminal pty;
        PtyTerminal::Options options;
        options.cwd = folder_.path();
        options.env.push_back("TAVRO_DISPLAY_PROGRAM=plain");
        ASSERT_TRUE(pty.start({SelfPath()}, options));
        ASSERT_TRUE(pty.waitForText("ready 80x24"));
        pty.send(row.key);
        std::optional<int> status = pty.waitExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(EndedBy(*status, row.signal)) << *status;
        EXPECT_TRUE(tavro_test::SameSettings(pty.settingsBefore(), pty.settingsNow()));
        for (int mode : {1, 1000, 1002, 1006, 1036, 2004, 1049})
            EXPECT_EQ(pty.privateMode(mode), 0) << "mode " << mode << " left on";
        EXPECT_FALSE(pty.altScreen());
        if (*row.lastWord) {
            EXPECT_TRUE(pty.contains(row.lastWord)) << pty.screenText();
            size_t left = pty.output().rfind("\x1b[?1049l");
            ASSERT_NE(left, std::string::npos);
            EXPECT_NE(pty.output().find(row.lastWord, left), std::string::npos)
                << "written before the terminal was given back";
        }
    }
}

TEST_F(TerminalDisplayTest, StopFromOutsideRestoresThenContinueRedraws)
{
    start();
    expectEvent("a", "key vk=41 ch=61 mods=0");
    pty_.signal(SIGTSTP);
    // The settings are compared only once the program has really stopped; before that it could
    // still be restoring them.
    ASSERT_TRUE(pty_.waitStopped());
    pty_.waitQuiet();
    expectRestored();

    pty_.signal(SIGCONT);
    ASSERT_TRUE(pty_.waitForText("#2 signal redraw")) << pty_.screenText();
    EXPECT_TRUE(pty_.altScreen());
    EXPECT_EQ(pty_.privateMode(1049), 1);
    EXPECT_EQ(pty_.privateMode(1000), 1);
    EXPECT_EQ(pty_.row(0), "ready 80x24");
    EXPECT_EQ(pty_.row(1), "#1 key vk=41 ch=61 mods=0");
    EXPECT_EQ(pty_.settingsNow().c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode not engaged again";
    pty_.send("q");
    ASSERT_TRUE(pty_.waitExit());
    // The second restore shows that continuing did not save the raw settings as the ones to go
    // back to.
    expectRestored();
}

TEST_F(TerminalDisplayTest, ClipboardGoesOutAsOsc52)
{
    start();
    expectEvent("#", "key vk=0 ch=23 mods=0");
    // The sequence draws nothing, so it is looked for in the raw output and not on the screen.
    EXPECT_NE(pty_.output().find("\x1b]52;c;Y29waWVkIOKckw==\x07"), std::string::npos);
}

TEST_F(TerminalDisplayTest, ControlCharactersInCellsNeverReachTheTerminal)
{
    start("hostile");
    EXPECT_EQ(pty_.row(23), "??????OK?]52;c;aGk=??[2J");
    pty_.send("q");
    ASSERT_TRUE(pty_.waitExit());
    // The screen alone is not enough proof: a sequence the emulator obeyed or ignored might leave
    // no mark there, so the raw bytes are checked too.
    EXPECT_EQ(tavro_test::ForeignControl(pty_.output()), "");
    expectRestored();
}

}  // namespace
