// A program in a pseudo-terminal, its output drawn by libvterm (a real terminal emulator
// library): for end-to-end tests of the terminal backend and of build/tavro, and for the
// side-by-side comparison with other editors (bench/peers). The caller sends bytes as a
// terminal would (keys, and mouse reports in the encoding the program turned on), resizes,
// signals, reads the emulator's screen as text, times the output (when it started, when
// each chunk came, how many bytes), and after the program ends compares the pty's settings
// and modes with those before. The emulator answers the queries programs send at start-up
// as a dark xterm-like terminal would, so that none waits for a reply that never comes,
// and lists what it was asked.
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
using Clock = std::chrono::steady_clock;

class PtyTerminal {
public:
    struct Options {
        int cols = 80;
        int rows = 24;
        // The program's whole environment.
        std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
        std::string cwd;  // empty: the caller's own
        // The emulator switches to an alternate screen as xterm does; false: it refuses,
        // as GNU screen in its default setup and the Linux console do.
        bool alternateScreen = true;
        // Signals ignored when the program starts, as nohup or a shell's background job
        // leaves them; all others have their default action.
        std::vector<int> ignoredSignals;
        // The program's limit on the size of a file it writes (RLIMIT_FSIZE, `ulimit -f`).
        rlim_t fileSizeLimit = RLIM_INFINITY;
        // The program's limit on its address space (RLIMIT_AS, `ulimit -v`), in bytes.
        rlim_t addressSpaceLimit = RLIM_INFINITY;
        // Started as a shell's foreground job (see start); false: as the leader of the
        // terminal's session, as a terminal emulator starts its shell, which spares the
        // stand-in shell's own start-up where the program's start-up is timed.
        bool asJob = true;
    };

    PtyTerminal();
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts argv (argv[0] a path, or a name looked up in the PATH of options.env) in a new
    // pseudo-terminal, as a shell starts a foreground job (unless options.asJob is false): a
    // small stand-in shell leads the session and waits; the program runs in its own process
    // group, which owns the terminal (so job control signals such as SIGTSTP act as they do
    // under a real shell). The shell ends as the program did: the same exit code or the
    // same signal. Returns false when it could not be started.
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
    // A new size for the program only: the emulator keeps its own, for sizes too large to
    // emulate, and shows what is drawn within it.
    void announceSize(int cols, int rows);
    void signal(int sig);
    // Closes the terminal (the master side): the program sees a hang-up.
    void hangUp();

    // Reads the program's output into the emulator until done() holds (asked again after
    // every chunk of output, so lastOutput() is when it came true) or the time is up.
    bool waitFor(const std::function<bool()>& done, Clock::duration timeout = 5s);
    bool waitForText(std::string_view text, Clock::duration timeout = 5s);
    // Until no output came for `quiet` (counted from the call at the earliest), or the time
    // is up.
    bool waitQuiet(Clock::duration quiet = 150ms, Clock::duration timeout = 5s);
    // Until the program ends; its wait status, or nullopt when it did not end in time.
    std::optional<int> waitExit(Clock::duration timeout = 5s);
    // Until the program is stopped (SIGTSTP, SIGSTOP); false when it was not in time.
    bool waitStopped(Clock::duration timeout = 5s);
    bool stopped() const;
    bool running() const { return shell_ > 0 && !status_; }
    // Ends the program with SIGKILL, at once.
    void kill();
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
    // Whether text shows within one row (trailing blanks count).
    bool contains(std::string_view text) const { return find(text).has_value(); }
    VTermScreenCell cell(int x, int y) const;
    // The cell where text first shows on the screen, searching row by row (text within
    // one row; columns count cells, so a wide character before it counts two).
    std::optional<VTermPos> find(std::string_view text) const;
    VTermPos cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    bool altScreen() const { return altScreen_; }

    // Every byte the program wrote to the terminal.
    const std::string& output() const { return output_; }
    // When start() began, and when the last chunk of output came (started() before any).
    Clock::time_point started() const { return started_; }
    Clock::time_point lastOutput() const { return lastOutput_; }
    // Each kind of query the program sent the terminal, once, with what the emulator did:
    // "cursor position (CSI 6n): answered", "CSI > 4;1m: ignored".
    const std::vector<std::string>& queries() const { return queries_; }
    // How DEC private mode n was last set in the output: 1 set (CSI ? n h), 0 reset
    // (CSI ? n l), -1 never named.
    int privateMode(int n) const;
    // How insert mode (IRM) was last set in the output: 1 (CSI 4 h), 0 (CSI 4 l), -1 never.
    int insertMode() const;

    // The terminal's settings before the program started, and now (also after it ended).
    const termios& settingsBefore() const { return before_; }
    termios settingsNow() const;

    // Called by the emulator's hooks: an answer for the program, and a query to list.
    void reply(std::string_view bytes);
    void note(const std::string& query);

private:
    // Reads one chunk of output into the emulator, waiting up to `wait` for it; false when
    // none came.
    bool readChunk(Clock::duration wait);
    // Reads all the output that comes within `wait`, then notices whether the program ended.
    void pump(Clock::duration wait);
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
    Clock::time_point started_;
    Clock::time_point lastOutput_;
    std::vector<std::string> queries_;
};

// Voluntary context switches of a process: each time it went to sleep (-1 when it has gone).
long SleepCount(pid_t pid);

// Whether two terminal settings are the same in every flag and control character.
bool SameSettings(const termios& a, const termios& b);

// Checks terminal output for anything but text and the control sequences the display
// backend itself sends (CSI with final H, J, K, m, A, B, C, D, @, P, r, or ? h / l / s / r;
// ESC M, ESC =, ESC >; CR, LF): no OSC, DCS, APC, PM or SOS, no other ESC sequence, no
// other C0 control, no DEL, no C1 control (raw or UTF-8 encoded), no invalid UTF-8.
// Returns "" when clean, or what was found and where.
std::string ForeignControl(std::string_view output);

}  // namespace tavro_test
