// The pseudo-terminal session: forkpty, the output pump, the libvterm screen model and the
// answers to terminal queries.
#include "pty_screen.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace peers {
namespace {

// A dark terminal with light text, as most people's is; editors that ask pick their
// colours from it.
constexpr std::string_view kForegroundReply = "\x1b]10;rgb:e5e5/e5e5/e5e5\x1b\\";
constexpr std::string_view kBackgroundReply = "\x1b]11;rgb:0000/0000/0000\x1b\\";

// Makes control bytes readable in the log: 0x07 becomes ^G and 0x7f becomes ^?, both by flipping
// bit 0x40. The loop variable is unsigned so that bytes from 0x80 up are not taken for negative
// values below 0x20; they pass unchanged.
std::string Printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "ESC ";
        } else if (c < 0x20 || c == 0x7f) {
            out += '^';
            out += static_cast<char>(c ^ 0x40);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The pointer is the `this` given to libvterm in the constructor, so a PtyScreen must stay at its
// address while its vt_ lives.
PtyScreen* Self(void* user) { return static_cast<PtyScreen*>(user); }

// Names the query a reply of libvterm's answers, so that the log lists kinds, not positions.
std::string KindOfReply(std::string_view reply)
{
    // Both ends are tested, because a mode reply can also start with ESC [ ? and differs only in
    // its last letters.
    if (reply.starts_with("\x1b[?") && reply.ends_with("c"))
        return "primary device attributes (CSI c)";
    if (reply.starts_with("\x1b[>") && reply.ends_with("c"))
        return "secondary device attributes (CSI > c)";
    if (reply.ends_with("R"))
        return "cursor position (CSI 6n)";
    if (reply.ends_with("$y"))
        return "mode (DECRQM)";
    if (reply.starts_with("\x1bP"))
        return "setting (DECRQSS)";
    return Printable(reply);
}

// Called by libvterm in the middle of vterm_input_write. The answer is only handed to Reply here;
// ReadOnce writes what has gathered in reply_ once the parser is done.
void OnOutput(const char* s, size_t len, void* user)
{
    // libvterm itself answers device attributes, cursor position reports, DECRQM and DECRQSS.
    std::string_view reply(s, len);
    Self(user)->Reply(reply);
    Self(user)->Note(KindOfReply(reply) + ": answered");
}

// Gets the CSI sequences that libvterm's screen does not know. Version queries are answered, the
// others logged so that the report can show what an editor asked for.
int OnCsi(const char* leader, const long args[], int argcount, const char* intermed,
          char command, void* user)
{
    std::string lead = leader ? leader : "";
    std::string inter = intermed ? intermed : "";
    if (lead == ">" && inter.empty() && command == 'q') {
        Self(user)->Reply("\x1bP>|libvterm(0.1)\x1b\\");
        Self(user)->Note("XTVERSION (CSI > q): answered");
        return 1;
    }
    std::string text = "CSI " + lead;
    for (int i = 0; i < argcount; ++i) {
        if (i)
            text += ';';
        // A left-out parameter stays empty between its semicolons. Leader > with 4 and 1 and
        // command m is logged as "CSI >4;1m: ignored". CSI_ARG strips the flag bit that marks
        // sub-parameters.
        if (!CSI_ARG_IS_MISSING(args[i]))
            text += std::to_string(CSI_ARG(args[i]));
    }
    text += inter;
    text += command;
    Self(user)->Note(text + ": ignored");
    return 1;
}

int OnOsc(const char* command, size_t cmdlen, void* user)
{
    std::string_view osc(command, cmdlen);
    if (osc == "10;?") {
        Self(user)->Reply(kForegroundReply);
        Self(user)->Note("OSC 10 ? (foreground colour): answered");
        return 1;
    }
    if (osc == "11;?") {
        Self(user)->Reply(kBackgroundReply);
        Self(user)->Note("OSC 11 ? (background colour): answered");
        return 1;
    }
    // A question mark is taken as the sign of a query; the text is cut at 40 bytes to keep the log
    // entry short.
    if (osc.find('?') != std::string_view::npos)
        Self(user)->Note("OSC " + std::string(osc.substr(0, 40)) + ": ignored");
    return 1;  // titles and the like: nothing to model
}

int OnDcs(const char* command, size_t cmdlen, void* user)
{
    std::string_view dcs(command, cmdlen);
    // The names asked for follow the two characters +q and are sent back as they came. An answer,
    // even a negative one, spares the program waiting for its own timeout.
    if (dcs.starts_with("+q")) {
        // XTGETTCAP: say "not known" for each name, as a terminal without the table does.
        Self(user)->Reply("\x1bP0+r" + std::string(dcs.substr(2)) + "\x1b\\");
        Self(user)->Note("XTGETTCAP (DCS + q): answered not known");
        return 1;
    }
    Self(user)->Note("DCS " + Printable(dcs.substr(0, 20)) + ": ignored");
    return 1;
}

// Must outlive each screen, since libvterm keeps the pointer and not a copy. The entries left null
// are simply not called.
const VTermParserCallbacks kFallbacks = {
    nullptr,  // text
    nullptr,  // control
    nullptr,  // escape
    OnCsi,
    OnOsc,
    OnDcs,
    nullptr,  // resize
};

}  // namespace

// Sets up the screen model before the program starts, so that its first byte already has somewhere
// to go and its first query gets an answer.
PtyScreen::PtyScreen(const Launch& launch)
    : rows_(launch.rows), cols_(launch.cols)
{
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    // Full-screen programs switch to the alternate buffer; with this on, the model follows the
    // switch. The reset below is needed before the screen's first use.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);

    // Everything the child needs is built before the fork.
    std::vector<char*> argv;
    // These arrays borrow the strings of `launch`, which lives until the constructor returns; the
    // child has its own copy after the fork. The closing null marks the end for exec.
    for (const auto& a : launch.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : launch.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // The terminal has its size before the program runs, and it is that of the model; otherwise
    // rows and columns on the two sides would not match.
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    // Taken before the fork, so that launch times include fork and exec. lastOutput_ starts at the
    // same moment, which gives WaitQuiet a point to count from before anything is printed.
    started_ = Clock::now();
    lastOutput_ = started_;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        // The destructor does not run when a constructor throws, so the model is freed here.
        vterm_free(vt_);
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    // The child leaves with _exit, which skips the parent's exit handlers and does not write out
    // its copied stdio buffers a second time. 126 means the folder could not be entered, 127 that
    // the program could not be run.
    if (pid_ == 0) {
        if (::chdir(launch.cwd.c_str()) != 0)
            ::_exit(126);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

PtyScreen::~PtyScreen()
{
    // A program still running is killed and waited for, so that neither it nor a zombie outlives
    // the session.
    if (!reaped_)
        Kill();
    if (master_ >= 0)
        ::close(master_);
    vterm_free(vt_);
}

void PtyScreen::Note(const std::string& query)
{
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end())
        queries_.push_back(query);
}

// One step of the pump: waits up to timeoutMs for output and feeds it to the model. True means new
// bytes were parsed; a timeout, an interrupted call and a closed terminal all give false, so
// callers keep their own deadline.
bool PtyScreen::ReadOnce(int timeoutMs)
{
    // A closed terminal would make poll return at once, so a short sleep keeps loops such as Pump
    // and WaitExit from spinning.
    if (closed_) {
        if (timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    if (ready <= 0)
        return false;
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return false;
        closed_ = true;  // EIO: every holder of the terminal's other end has gone
        return false;
    }
    // Stamped before parsing, so that the time libvterm takes is not charged to the editor.
    lastOutput_ = Clock::now();
    bytesOut_ += static_cast<std::uint64_t>(n);
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    // Sent after vterm_input_write has returned. The swap empties reply_, so the same answers do
    // not go out again on the next read.
    if (!reply_.empty()) {
        std::string reply;
        reply.swap(reply_);
        Send(reply);
    }
    return true;
}

// Rounds up to whole milliseconds: 300 microseconds give 1, 1,001 give 2. Rounding down would give
// poll a timeout of 0 and make the callers spin through the last millisecond. 0 means the deadline
// has passed.
static int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return 0;
    return static_cast<int>((left.count() + 999) / 1000);
}

// Returns when the bytes arrived that made `done` true, not when the check ended. If it is true
// already, that moment can lie before the call.
std::optional<Clock::time_point> PtyScreen::WaitUntil(const std::function<bool()>& done,
                                                      Clock::duration timeout)
{
    if (done())
        return lastOutput_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int left = RemainingMs(deadline);
        // Nothing more can come once the terminal is closed, so the wait ends early; `done` gets
        // one last look either way.
        if (left == 0 || (closed_ && !ReadOnce(0)))
            return done() ? std::optional(lastOutput_) : std::nullopt;
        // Asked again only after new bytes, since nothing else changes the screen. A condition on
        // something else would be noticed late.
        if (ReadOnce(left) && done())
            return lastOutput_;
    }
}

// Counts the silence from the last output, even if that was before the call: with quiet at 200 ms
// and the last byte 150 ms ago, it waits 50 ms more. A closed terminal counts as quiet; false
// means output kept coming until the timeout.
bool PtyScreen::WaitQuiet(Clock::duration quiet, Clock::duration timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (closed_)
            return true;
        // For output older than `quiet` the maximum picks now - quiet, so the sum is now and there
        // is nothing left to wait for.
        auto quietUntil = std::max(lastOutput_, Clock::now() - quiet) + quiet;
        if (quietUntil > deadline)
            quietUntil = deadline;
        int left = RemainingMs(quietUntil);
        if (left == 0) {
            if (Clock::now() - lastOutput_ >= quiet)
                return true;
            if (Clock::now() >= deadline)
                return false;
        }
        ReadOnce(left);
    }
}

// Reads for the whole duration whatever happens, so that the program's queries are answered and it
// does not block on a full terminal buffer.
void PtyScreen::Pump(Clock::duration duration)
{
    auto deadline = Clock::now() + duration;
    while (int left = RemainingMs(deadline))
        ReadOnce(left);
}

// A write may take only part of the bytes, so the rest is offered again until none is left.
void PtyScreen::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;  // the program has gone; its end is noticed by the reader
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// Collects the exit status once. reaped_ guards against a second waitpid and, in Kill, against
// signalling a process number the system may have given to another program.
bool PtyScreen::Reap(bool block)
{
    if (reaped_)
        return true;
    pid_t done = ::waitpid(pid_, &status_, block ? 0 : WNOHANG);
    if (done == pid_)
        reaped_ = true;
    return reaped_;
}

// Gives waitpid's raw status, so exit code 1 reads as 256 and needs the WIFEXITED family of
// macros.
std::optional<int> PtyScreen::WaitExit(Clock::duration timeout)
{
    auto deadline = Clock::now() + timeout;
    while (!Reap(false)) {
        int left = RemainingMs(deadline);
        if (left == 0)
            return std::nullopt;
        // Goes on reading, because a program that restores the screen on its way out could block
        // on a full buffer. Slices of 5 ms bound how late its end is noticed.
        ReadOnce(std::min(left, 5));
    }
    // Output written just before the end may still be waiting; this brings the screen and
    // bytesOut_ up to date. It stops when nothing is ready, as a child of the program may hold the
    // terminal open.
    while (!closed_ && ReadOnce(0)) {
    }
    return status_;
}

void PtyScreen::Kill()
{
    if (reaped_)
        return;
    ::kill(pid_, SIGKILL);
    // Can block without a timeout, since SIGKILL cannot be caught or ignored.
    Reap(true);
}

// Gives the cell's base character without its combining marks; 0 stands for an empty cell too.
char32_t PtyScreen::CellChar(int row, int col) const
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    if (cell.chars[0] == static_cast<uint32_t>(-1))
        return 0;  // right half of a wide character
    return static_cast<char32_t>(cell.chars[0]);
}

// Appends one code point in one to four bytes: U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
static void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Empty cells become spaces, so that text placed by cursor moves keeps its gaps: "ab" at column 0
// and "cd" at column 5 give "ab   cd". Wide and multi-byte characters make a byte offset differ
// from the column.
std::string PtyScreen::RowText(int row) const
{
    std::string text;
    for (int col = 0; col < cols_; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        if (cell.chars[0] == static_cast<uint32_t>(-1))
            continue;
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
            AppendUtf8(text, cell.chars[i]);
    }
    return text;
}

// Text that wraps onto the next row is not found, and an empty text matches the first row even on
// a blank screen.
bool PtyScreen::Contains(std::string_view text) const
{
    for (int row = 0; row < rows_; ++row) {
        if (RowText(row).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Cells that show only a background colour or spaces do not count, so a cleared or painted screen
// is still seen as empty.
bool PtyScreen::AnyVisible() const
{
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            char32_t c = CellChar(row, col);
            if (c != 0 && c != U' ')
                return true;
        }
    }
    return false;
}

// Read from libvterm's state layer, which tracks the cursor; row and column count from 0.
CursorPos PtyScreen::Cursor() const
{
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return CursorPos{pos.row, pos.col};
}

}  // namespace peers
