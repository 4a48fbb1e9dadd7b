// Raw mode, screen modes and their restoration on every way out (see terminal_modes.h).
#include "terminal/terminal_modes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal/sequences.h"

// A sanitizer build keeps fault signals for its own reports and ends the process without
// running atexit handlers; it calls a death callback instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define TAVRO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TAVRO_SANITIZED 1
#endif
#endif
#ifdef TAVRO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform {
namespace {

// What a signal handler needs, prepared while it is safe to allocate. The handler
// reads it only while `engaged` is set.
struct FatalRestore {
    int fd = -1;
    termios saved{};
    char leave[256] = {};
    size_t leaveLength = 0;
    // Standard error while it is held (see HoldStandardError): where it really goes, and
    // the file that keeps what was written meanwhile; -1 when it is not held.
    int userStderr = -1;
    int heldStderr = -1;
    volatile sig_atomic_t engaged = 0;
};
FatalRestore g_restore;

// Writes what it can of the bytes; a terminal that has gone away takes no more. Async-signal-safe.
void WriteWhatFits(int fd, const char* p, size_t left)
{
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// While the program has the terminal, what anything writes to standard error (the message
// of an uncaught exception or a failed assertion, the C library's reports before it aborts,
// a sanitizer's report) would land on the program's screen, under the next frame, and vanish
// with the alternate screen when the program ends. So it goes to an unnamed file instead,
// and GiveBackStandardError writes it out once the user's screen is back. Where standard
// error is no terminal (a file, a pipe) it is left alone. (The program's terminal is opened
// as /dev/tty, whose device tells nothing of which terminal it is: any terminal on standard
// error is taken for it.)
void HoldStandardError()
{
    if (g_restore.heldStderr >= 0 || !isatty(STDERR_FILENO))
        return;
    int held = memfd_create("tavro-stderr", MFD_CLOEXEC);
    if (held < 0)
        return;
    int user = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (user < 0) {
        close(held);
        return;
    }
    // Recorded before standard error moves: a signal from here on gives it back.
    g_restore.userStderr = user;
    g_restore.heldStderr = held;
    dup2(held, STDERR_FILENO);
}

// Async-signal-safe: dup2, pread, write and close only.
void GiveBackStandardError()
{
    int user = g_restore.userStderr;
    int held = g_restore.heldStderr;
    if (user < 0 || held < 0)
        return;
    g_restore.userStderr = -1;
    g_restore.heldStderr = -1;
    dup2(user, STDERR_FILENO);
    close(user);
    char buf[4096];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(held, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        WriteWhatFits(STDERR_FILENO, buf, size_t(n));
        at += n;
    }
    close(held);
}

// Async-signal-safe: write(2), tcsetattr and GiveBackStandardError only.
void RestoreNow()
{
    if (!g_restore.engaged)
        return;
    g_restore.engaged = 0;
    WriteWhatFits(g_restore.fd, g_restore.leave, g_restore.leaveLength);
    tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
    GiveBackStandardError();
}

// The signals whose default action ends the process, but for those the backend turns into
// events (TERM, INT, HUP: signal_pipe.h) and those the process ignores (PIPE, XFSZ: a write
// past a limit fails with an error instead, see startup/main.cpp). Each restores the terminal
// first. The real-time signals join them when the handlers are installed.
constexpr int kEndingSignals[] = {
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGSYS,  SIGTRAP, SIGQUIT,
    SIGXCPU,   SIGALRM, SIGPROF, SIGVTALRM, SIGUSR1, SIGUSR2, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Faults of an instruction: the kernel raises them again when the handler returns.
bool IsFault(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGSYS;
}

// Indexed by signal number: what each signal did before the guard, and whether it is ours.
std::array<struct sigaction, NSIG> g_previous{};
std::array<bool, NSIG> g_caught{};

void OnEndingSignal(int sig, siginfo_t* info, void*)
{
    int savedErrno = errno;
    RestoreNow();
    // Hand the signal to whoever had it before: the default action (the end of the process,
    // with a core dump or without) or a sanitizer's report.
    sigaction(sig, &g_previous[size_t(sig)], nullptr);
    // A fault raised by an instruction happens again when the handler returns, now with
    // the previous handler and the fault's own details. Anything else (a signal sent, a
    // timer, a resource limit, abort(), a trap past its instruction) is raised again; it
    // stays blocked until this handler returns.
    bool sent = info == nullptr || info->si_code <= 0;
    if (sent || !IsFault(sig))
        raise(sig);
    errno = savedErrno;
}

// A stack overflow faults with no stack left to run the handler on: give it its own,
// unless something (a sanitizer) already did.
void EnsureSignalStack()
{
    static char stack[64 * 1024];
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    stack_t ours{};
    ours.ss_sp = stack;
    ours.ss_size = sizeof stack;
    sigaltstack(&ours, nullptr);
}

void CatchEndingSignal(int sig, const struct sigaction& action)
{
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) != 0)
        return;
    // A signal someone else set up stays theirs: ignored by whoever started the editor
    // (nohup, a shell's background job) or handled (a profiler's timer). The program's own
    // faults and abort() end it even when ignored, so those are caught whatever they were;
    // a sanitizer's handler then gets them after the terminal is restored.
    bool byDefault = !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_DFL;
    bool raisedByTheProgram = IsFault(sig) || sig == SIGABRT || sig == SIGTRAP;
    if (!byDefault && !raisedByTheProgram)
        return;
    if (sigaction(sig, &action, &g_previous[size_t(sig)]) == 0)
        g_caught[size_t(sig)] = true;
}

// The guard installs the handlers and removes them: only while it has the terminal is
// there anything to restore, and before and after it the default action is the right one.
void InstallEndingHandlers()
{
    EnsureSignalStack();
    struct sigaction action {};
    action.sa_sigaction = OnEndingSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second signal waits until the first has given the whole terminal back.
    sigfillset(&action.sa_mask);
    for (int sig : kEndingSignals)
        CatchEndingSignal(sig, action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        CatchEndingSignal(sig, action);
}

void RemoveEndingHandlers()
{
    for (size_t sig = 0; sig < g_caught.size(); ++sig) {
        if (g_caught[sig])
            sigaction(int(sig), &g_previous[sig], nullptr);
        g_caught[sig] = false;
    }
}

// exit() from anywhere in the program still leaves the terminal as it was.
void RestoreAtExit()
{
    RestoreNow();
}

}  // namespace

std::string TerminalModes::EnterSequence(Options options)
{
    std::string s;
    s += seq::kAlternateScreenOn;
    s += seq::kAutoWrapOff;
    s += seq::kMouseOn;
    s += seq::kBracketedPasteOn;
    // Alt+key as ESC and the key, not as the key's byte with its top bit set (xterm's
    // default, which a UTF-8 terminal sends as a Latin-1 letter); the user's own setting is
    // saved first and given back on leaving.
    s += seq::kMetaSendsEscapeOn;
    // Application cursor keys and keypad, as the terminal's description asks for: st sends
    // its Delete, Insert and Shift+Home/End as editing keys only then, in numeric mode they
    // are screen commands.
    s += seq::kApplicationKeysOn;
    if (options.focusEvents)
        s += seq::kFocusEventsOn;
    return s;
}

std::string TerminalModes::LeaveSequence(Options options)
{
    std::string s;
    s += seq::kSyncEnd;        // a frame cut short must not hold the screen
    s += seq::kInsertModeOff;  // replace mode: typing leaves insert mode on between frames
    if (options.focusEvents)
        s += seq::kFocusEventsOff;
    s += seq::kApplicationKeysOff;
    s += seq::kMetaSendsEscapeOff;
    s += seq::kBracketedPasteOff;
    s += seq::kMouseOff;
    s += seq::kResetAttributes;
    s += seq::kShowCursor;
    s += seq::kAutoWrapOn;
    // Without an alternate screen, the shell starts clean at the bottom left.
    s += seq::kEraseScreen;
    s += seq::kCursorBottomLeft;
    s += seq::kAlternateScreenOff;
    return s;
}

TerminalModes::TerminalModes(int fd, const termios& saved, Options options)
    : fd_(fd), saved_(saved), raw_(saved), options_(options)
{
    // Raw: every key reaches the program as bytes (Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q, Ctrl+V,
    // Ctrl+O included), no echo, no line editing, and output goes out as written.
    cfmakeraw(&raw_);
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;

    std::string leave = LeaveSequence(options_);
    g_restore.fd = fd_;
    g_restore.saved = saved_;
    g_restore.leaveLength = std::min(leave.size(), sizeof g_restore.leave);
    std::memcpy(g_restore.leave, leave.data(), g_restore.leaveLength);
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(RestoreAtExit);
#ifdef TAVRO_SANITIZED
        __sanitizer_set_death_callback(RestoreAtExit);
#endif
        atExitRegistered = true;
    }
    InstallEndingHandlers();
    engage();
}

TerminalModes::~TerminalModes()
{
    leave();
    RemoveEndingHandlers();
}

void TerminalModes::engage()
{
    // Armed first: a signal that ends the process between here and the end of the enter
    // sequence still finds the saved settings to restore.
    g_restore.engaged = 1;
    HoldStandardError();
    tcsetattr(fd_, TCSANOW, &raw_);
    std::string enter = EnterSequence(options_);
    WriteWhatFits(fd_, enter.data(), enter.size());
    engaged_ = true;
}

void TerminalModes::leave()
{
    if (!engaged_)
        return;
    engaged_ = false;
    RestoreNow();
}

}  // namespace platform
