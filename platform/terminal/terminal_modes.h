// The terminal's modes as a guard: raw input and the program's screen modes (alternate
// screen, no auto-wrap, mouse reporting, bracketed paste, the key encodings we decode best)
// while the guard is engaged, and the user's settings and screen back on every way out:
// the guard's destruction, exit() from anywhere, and every signal that ends the process
// (the handler writes a prepared string and restores the saved settings with
// async-signal-safe calls, then lets the signal take its course, so the process ends as
// that signal would have ended it).
//
// While engaged, standard error, when it is this terminal, is held in an unnamed file and
// written out after the user's screen and settings are back: the last words of a process
// on its way out (an uncaught exception's message, a failed assertion, the C library's or
// a sanitizer's report) show on the user's screen, after the program's is gone.
#pragma once

#include <termios.h>

#include <string>

namespace platform {

class TerminalModes {
public:
    struct Options {
        bool focusEvents = false;  // report focus in/out (CSI I / CSI O)
    };

    // Pre: fd is an open terminal whose settings `saved` were read before anything changed
    // them. At most one guard exists at a time (the signal handlers restore it).
    TerminalModes(int fd, const termios& saved, Options options);
    ~TerminalModes();
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // Raw mode and the screen modes. Called again after a stop, when the shell may have
    // changed both; the screen's contents are then unknown.
    void engage();
    // The saved settings and the user's screen back, then what standard error held;
    // input and output work as before.
    void leave();
    bool engaged() const { return engaged_; }

    // The bytes that switch the screen modes on, and back off (in reverse order).
    static std::string EnterSequence(Options options);
    static std::string LeaveSequence(Options options);

private:
    int fd_;
    termios saved_;
    termios raw_;
    Options options_;
    bool engaged_ = false;
};

}  // namespace platform
