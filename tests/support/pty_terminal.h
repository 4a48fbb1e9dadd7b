// A program in a pseudo-terminal, its output drawn by libvterm (a real terminal emulator
// library): for end-to-end tests of the terminal backend and of build/tavro. The test
// sends bytes as a terminal would (keys, and mouse reports in the encoding the program
// turned on), resizes, signals, reads the emulator's screen as text, and after the program
// ends compares the pty's settings and modes with those before.
//
// Every wait is bounded. The destructor kills a program still running.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

namespace tavro_test {

using namespace std::chrono_literals;

class PtyTerminal {
public:
    struct Options {
        int cols = 80;
        int rows = 24;
        // The program's whole environment.
        std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
        std::string cwd;  // empty: the test's own
        // The emulator switches to an alternate screen as xterm does; false: it refuses,
        // as GNU screen in its default setup and the Linux console do.
        bool alternateScreen = true;
        // Signals ignored when the program starts, as nohup or a shell's background job
        // leaves them; all others have their default action.
        std::vector<int> ignoredSignals;
        // The program's limit on the size of a file it writes (RLIMIT_FSIZE, `ulimit -f`).
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };

    PtyTerminal();
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts argv (argv[0] a path) in a new pseudo-terminal, as a shell starts a foreground
    // job: a small stand-in shell leads the session and waits; the program runs in its own
    // process group, which owns the terminal (so job control signals such as SIGTSTP act as
    // they do under a real shell). The shell ends as the program did: the same exit code
    // or the same signal. Returns false when it could not be started.
    bool start(const std::vector<std::string>& argv, const Options& options);
    bool start(const std::vector<std::string>& argv) { return start(argv, Options{}); }

    // Input as the terminal would send it (keys, mouse reports, pastes).
    void send(std::string_view bytes);
    // Mouse reports as a terminal sends them, at cell (x, y) counted from 0, in the encoding
    // the program's output turned on: SGR (mode 1006) when set, else X10. False, sending
    // nothing, when the program turned on no mouse reporting (mode 1000 or 1002), or a drag
    // without drag reporting (mode 1002). button: 0 left, 1 middle, 2 right.
    bool mousePress(int x, int y, int button = 0);
    bool mouseRelease(int x, int y, int button = 0);
    bool mouseDrag(int x, int y, int button = 0);  // a move with the button held
    bool click(int x, int y) { return mousePress(x, y) && mouseRelease(x, y); }
    bool wheel(int x, int y, bool down);
    // A new size; the kernel sends SIGWINCH to the program.
    void resize(int cols, int rows);
    void signal(int sig);
    // Closes the terminal (the master side): the program sees a hang-up.
    void hangUp();

    // Reads the program's output into the emulator until done() holds or the time is up.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 5s);
    // Until no output came for `quiet`, or the time is up.
    bool waitQuiet(std::chrono::milliseconds quiet = 150ms, std::chrono::milliseconds timeout = 5s);
    // Until the program ends; its wait status, or nullopt when it did not end in time.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = 5s);
    // Until the program is stopped (SIGTSTP, SIGSTOP); false when it was not in time.
    bool waitStopped(std::chrono::milliseconds timeout = 5s);
    bool stopped() const;
    bool running() const { return shell_ > 0 && !status_; }
    // The program's process id (signals go here).
    pid_t pid() const { return pid_; }

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // A row of the emulator's screen as UTF-8 (a wide character once, its marks after it),
    // trailing spaces removed.
    std::string row(int y) const;
    // Only the cells x..x+width-1 of row y, the same way.
    std::string text(int x, int y, int width) const;
    // All rows, each ended by a newline.
    std::string screenText() const;
    VTermScreenCell cell(int x, int y) const;
    // The cell where text first shows on the screen, searching row by row (text within
    // one row; columns count cells, so a wide character before it counts two).
    std::optional<VTermPos> find(std::string_view text) const;
    VTermPos cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    bool altScreen() const { return altScreen_; }

    // Every byte the program wrote to the terminal.
    const std::string& output() const { return output_; }
    // How DEC private mode n was last set in the output: 1 set (CSI ? n h), 0 reset
    // (CSI ? n l), -1 never named.
    int privateMode(int n) const;

    // The terminal's settings before the program started, and now (also after it ended).
    const termios& settingsBefore() const { return before_; }
    termios settingsNow() const;

private:
    void pump(std::chrono::milliseconds wait);
    // code: the report's button byte without the X10 offset (64 and up the wheel, +32 a move).
    bool sendMouse(int code, int x, int y, bool release);
    void reap();
    static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);
    static void OnOutput(const char* bytes, size_t length, void* user);

    int master_ = -1;
    int slave_ = -1;  // kept open so the settings can be read after the program ended
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;  // the shell's, which mirrors the program's
    int cols_ = 0;
    int rows_ = 0;
    termios before_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    std::string output_;
};

// Whether two terminal settings are the same in every flag and control character.
bool SameSettings(const termios& a, const termios& b);

// Checks terminal output for anything but text and the control sequences the display
// backend itself sends (CSI with final H, J, K, m, A, B, C, D, @, P, r, or ? h / l / s / r;
// ESC M, ESC =, ESC >; CR, LF): no OSC, DCS, APC, PM or SOS, no other ESC sequence, no
// other C0 control, no DEL, no C1 control (raw or UTF-8 encoded), no invalid UTF-8.
// Returns "" when clean, or what was found and where.
std::string ForeignControl(std::string_view output);

}  // namespace tavro_test
