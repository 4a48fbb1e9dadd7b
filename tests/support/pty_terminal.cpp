// A program in a pseudo-terminal drawn by libvterm (see pty_terminal.h).
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "text/unicode.h"

namespace tavro_test {

namespace {

// Cells from..to-1 of row y of the terminal's screen as UTF-8, untrimmed (a wide character
// once, its marks after it, a cell never written as a space); with columns, also the column
// of each byte's cell.
std::string RowText(const PtyTerminal& terminal, int y, int from, int to, std::vector<int>* columns)
{
    std::string out;
    if (columns)
        columns->clear();
    if (y < 0 || y >= terminal.rows())
        return out;
    for (int x = std::max(from, 0); x < std::min(to, terminal.cols()); ++x) {
        VTermScreenCell c = terminal.cell(x, y);
        if (c.chars[0] == uint32_t(-1))
            continue;  // libvterm's mark for the right half of a wide character
        if (c.chars[0] == 0) {
            out += ' ';  // never written
        } else {
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
                platform::AppendUtf8(out, c.chars[i]);
        }
        if (columns)
            columns->resize(out.size(), x);
    }
    return out;
}

// A dark terminal with light text, as most people's is; programs that ask pick their
// colours from it.
constexpr std::string_view kForegroundReply = "\x1b]10;rgb:e5e5/e5e5/e5e5\x1b\\";
constexpr std::string_view kBackgroundReply = "\x1b]11;rgb:0000/0000/0000\x1b\\";

// Bytes with their controls spelled out, for the list of queries.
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

// Names the query an answer of libvterm's answers, so that the list holds kinds, not
// positions.
std::string KindOfReply(std::string_view reply)
{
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

PtyTerminal* Self(void* user)
{
    return static_cast<PtyTerminal*>(user);
}

// The sequences libvterm does not know: the queries among them are answered or listed.
int OnUnknownCsi(const char* leader, const long args[], int argcount, const char* intermed, char command, void* user)
{
    std::string lead = leader ? leader : "";
    std::string inter = intermed ? intermed : "";
    if (lead == ">" && inter.empty() && command == 'q') {
        Self(user)->reply("\x1bP>|libvterm(0.1)\x1b\\");
        Self(user)->note("XTVERSION (CSI > q): answered");
        return 1;
    }
    std::string text = "CSI " + lead;
    for (int i = 0; i < argcount; ++i) {
        if (i)
            text += ';';
        if (!CSI_ARG_IS_MISSING(args[i]))
            text += std::to_string(CSI_ARG(args[i]));
    }
    text += inter;
    text += command;
    Self(user)->note(text + ": ignored");
    return 1;
}

int OnUnknownOsc(const char* command, size_t length, void* user)
{
    std::string_view osc(command, length);
    if (osc == "10;?") {
        Self(user)->reply(kForegroundReply);
        Self(user)->note("OSC 10 ? (foreground colour): answered");
    } else if (osc == "11;?") {
        Self(user)->reply(kBackgroundReply);
        Self(user)->note("OSC 11 ? (background colour): answered");
    } else if (osc.find('?') != std::string_view::npos) {
        Self(user)->note("OSC " + std::string(osc.substr(0, 40)) + ": ignored");
    }
    return 1;  // titles and the like: nothing to model
}

int OnUnknownDcs(const char* command, size_t length, void* user)
{
    std::string_view dcs(command, length);
    if (dcs.starts_with("+q")) {
        // XTGETTCAP: "not known" for each name, as a terminal without the table says.
        Self(user)->reply("\x1bP0+r" + std::string(dcs.substr(2)) + "\x1b\\");
        Self(user)->note("XTGETTCAP (DCS + q): answered not known");
        return 1;
    }
    Self(user)->note("DCS " + Printable(dcs.substr(0, 20)) + ": ignored");
    return 1;
}

const VTermParserCallbacks kUnknownSequences = {
    nullptr,  // text
    nullptr,  // control
    nullptr,  // escape
    OnUnknownCsi, OnUnknownOsc, OnUnknownDcs,
    nullptr,  // resize
};

// argv[0] as a shell finds it: a name without a slash is looked up in the PATH of env (or
// else of this process).
std::string ProgramPath(const std::string& name, const std::vector<std::string>& env)
{
    if (name.find('/') != std::string::npos)
        return name;
    std::string path;
    if (const char* own = ::getenv("PATH"))
        path = own;
    for (const std::string& e : env)
        if (e.starts_with("PATH="))
            path = e.substr(5);
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find(':', start), path.size());
        std::string folder = end > start ? path.substr(start, end - start) : ".";
        std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return name;
}

}  // namespace

bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

std::string ForeignControl(std::string_view out)
{
    auto at = [](const char* what, size_t i) { return std::string(what) + " at byte " + std::to_string(i); };
    for (size_t i = 0; i < out.size();) {
        unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == 0x1B) {
            // Reverse index (scrolls a region down); application and numeric keypad; saving
            // and restoring the cursor.
            if (i + 1 < out.size() && std::strchr("M=>78", out[i + 1]) != nullptr && out[i + 1] != '\0') {
                i += 2;
                continue;
            }
            if (i + 1 >= out.size() || out[i + 1] != '[')
                return at("an ESC sequence other than CSI, reverse index, keypad mode or cursor save", i);
            size_t j = i + 2;
            bool privateMode = j < out.size() && out[j] == '?';
            if (privateMode)
                ++j;
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';'))
                ++j;
            if (j >= out.size())
                return at("an unfinished CSI", i);
            char final = out[j];
            // A private mode is set, reset, saved or restored; of the standard modes, only
            // insert mode (4).
            std::string_view params = out.substr(i + 2, j - i - 2);
            bool insertMode = (final == 'h' || final == 'l') && params == "4";
            bool ok = privateMode ? std::strchr("hlsr", final) != nullptr && final != '\0'
                                  : insertMode || (std::strchr("HGJmABCDK@PXr", final) != nullptr && final != '\0');
            if (!ok)
                return at("a CSI the backend does not send", i);
            i = j + 1;
            continue;
        }
        if (b == '\r' || b == '\n') {
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F)
            return at("a C0 control or DEL", i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // UTF-8: a well-formed character that is not a C1 control.
        char32_t cp = 0;
        size_t len = platform::DecodeUtf8(std::string_view(out).substr(i), cp);
        if (len <= 1)
            return at("invalid UTF-8", i);
        if (cp >= 0x80 && cp <= 0x9F)
            return at("a C1 control", i);
        i += len;
    }
    return "";
}

// Voluntary context switches of a process: each time it went to sleep.
long SleepCount(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(24));
    return -1;
}

PtyTerminal::PtyTerminal() = default;

PtyTerminal::~PtyTerminal()
{
    kill();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    if (vt_)
        vterm_free(vt_);
}

bool PtyTerminal::start(const std::vector<std::string>& argv, const Options& options)
{
    if (argv.empty() || shell_ > 0)
        return false;
    cols_ = options.cols;
    rows_ = options.rows;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols_);
    ws.ws_row = static_cast<unsigned short>(rows_);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        return false;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &before_);

    // The emulator: sized like the pty, UTF-8, with an alternate screen as xterm has
    // (unless the test asks for a terminal without one).
    vt_ = vterm_new(rows_ > 0 ? rows_ : 1, cols_ > 0 ? cols_ : 1);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = OnSetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, options.alternateScreen ? 1 : 0);
    vterm_screen_reset(screen_, 1);
    vterm_screen_set_unrecognised_fallbacks(screen_, &kUnknownSequences, this);

    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::string program = ProgramPath(argv[0], options.env);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : options.env)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
    // The program's side of a fork: only async-signal-safe calls from here on.
    auto execProgram = [&] {
        ::dup2(slave_, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        // Default signal handling and nothing blocked, as a shell starts a program, but for
        // the signals the caller has ignored; no core file from a program a test ends by a
        // signal.
        for (int sig = 1; sig < NSIG; ++sig)
            ::signal(sig, SIG_DFL);
        for (int sig : options.ignoredSignals)
            ::signal(sig, SIG_IGN);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            rlimit fileSize{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        }
        if (options.addressSpaceLimit != RLIM_INFINITY) {
            rlimit addressSpace{options.addressSpaceLimit, options.addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &addressSpace);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (cwd && ::chdir(cwd) != 0)
            ::_exit(126);
        ::execve(program.c_str(), args.data(), env.data());
        ::_exit(127);
    };

    started_ = Clock::now();
    lastOutput_ = started_;
    if (!options.asJob) {
        shell_ = ::fork();
        if (shell_ < 0)
            return false;
        if (shell_ == 0) {
            ::close(master_);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            execProgram();
        }
        pid_ = shell_;
        return true;
    }

    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0)
        return false;
    shell_ = ::fork();
    if (shell_ < 0) {
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        return false;
    }
    if (shell_ == 0) {
        // The stand-in shell: leads the session, gives the terminal to the job, waits.
        // It holds no master side: closing the terminal is the caller's alone.
        ::close(master_);
        ::close(pidPipe[0]);
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from the background
        pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            ::tcsetpgrp(slave_, ::getpid());
            execProgram();
        }
        if (job < 0)
            ::_exit(125);
        ::setpgid(job, job);
        ::tcsetpgrp(slave_, job);
        [[maybe_unused]] ssize_t n = ::write(pidPipe[1], &job, sizeof job);
        ::signal(SIGHUP, SIG_IGN);  // a hang-up is the program's to handle; this one reports
        int status = 0;
        while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {}
        if (WIFSIGNALED(status)) {
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(WTERMSIG(status), SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::raise(WTERMSIG(status));
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(pidPipe[1]);
    // The program may draw before the shell tells its id: its output is read meanwhile, so
    // that each chunk is timed when it comes.
    auto deadline = Clock::now() + 5s;
    pid_t job = -1;
    while (Clock::now() < deadline) {
        pollfd fds[2] = {{pidPipe[0], POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(fds, 2, 10) <= 0)
            continue;
        if (fds[1].revents & POLLIN)
            readChunk(Clock::duration::zero());
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            if (::read(pidPipe[0], &job, sizeof job) == ssize_t(sizeof job))
                pid_ = job;
            break;
        }
    }
    ::close(pidPipe[0]);
    return pid_ > 0;
}

void PtyTerminal::send(std::string_view bytes)
{
    while (!bytes.empty() && master_ >= 0) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pump(10ms);  // the program is not reading yet: let its output flow meanwhile
        } else {
            return;
        }
    }
}

bool PtyTerminal::sendMouse(int code, int x, int y, bool release)
{
    bool buttons = privateMode(1000) == 1 || privateMode(1002) == 1;
    bool drags = privateMode(1002) == 1 || privateMode(1003) == 1;
    if (!buttons || ((code & 32) && !drags) || x < 0 || y < 0)
        return false;
    if (privateMode(1006) == 1) {
        send("\x1b[<" + std::to_string(code) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
             (release ? "m" : "M"));
        return true;
    }
    // X10: a release names no button (3); each value goes out as one byte plus 32, so the
    // coordinates end at 223.
    if (release)
        code |= 3;
    if (x + 1 + 32 > 255 || y + 1 + 32 > 255)
        return false;
    send(std::string{'\x1b', '[', 'M', char(code + 32), char(x + 1 + 32), char(y + 1 + 32)});
    return true;
}

bool PtyTerminal::mousePress(int x, int y, int button)
{
    return sendMouse(button & 3, x, y, false);
}

bool PtyTerminal::mouseRelease(int x, int y, int button)
{
    return sendMouse(button & 3, x, y, true);
}

bool PtyTerminal::mouseDrag(int x, int y, int button)
{
    return sendMouse(32 | (button & 3), x, y, false);
}

bool PtyTerminal::wheel(int x, int y, bool down)
{
    return sendMouse(down ? 65 : 64, x, y, false);
}

void PtyTerminal::resize(int cols, int rows)
{
    cols_ = cols;
    rows_ = rows;
    announceSize(cols, rows);
    vterm_set_size(vt_, rows > 0 ? rows : 1, cols > 0 ? cols : 1);
}

void PtyTerminal::announceSize(int cols, int rows)
{
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyTerminal::kill()
{
    if (shell_ <= 0 || status_)
        return;
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
    ::kill(shell_, SIGKILL);
    int status = 0;
    if (::waitpid(shell_, &status, 0) == shell_)
        status_ = status;
}

void PtyTerminal::signal(int sig)
{
    if (pid_ > 0 && !status_)
        ::kill(pid_, sig);
}

bool PtyTerminal::stopped() const
{
    // The program is the shell's child, not ours: its state comes from /proc.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'T' || stat[close + 2] == 't');
}

void PtyTerminal::hangUp()
{
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

bool PtyTerminal::readChunk(Clock::duration wait)
{
    int waitMs = int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    if (master_ < 0) {
        if (waitMs > 0)
            ::poll(nullptr, 0, waitMs);
        return false;
    }
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, std::max(waitMs, 0)) <= 0)
        return false;
    char buf[65536];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0)
        return false;
    lastOutput_ = Clock::now();
    output_.append(buf, size_t(n));
    vterm_input_write(vt_, buf, size_t(n));
    vterm_screen_flush_damage(screen_);
    return true;
}

void PtyTerminal::pump(Clock::duration wait)
{
    if (readChunk(wait)) {
        while (readChunk(Clock::duration::zero())) {}
    }
    reap();
}

void PtyTerminal::reap()
{
    if (shell_ <= 0 || status_)
        return;
    int status = 0;
    if (::waitpid(shell_, &status, WNOHANG) == shell_)
        status_ = status;
}

bool PtyTerminal::waitFor(const std::function<bool()>& done, Clock::duration timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        auto now = Clock::now();
        if (now >= deadline)
            return false;
        if (!readChunk(std::min<Clock::duration>(deadline - now, 10ms)))
            reap();
    }
}

bool PtyTerminal::waitForText(std::string_view text, Clock::duration timeout)
{
    return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

bool PtyTerminal::waitQuiet(Clock::duration quiet, Clock::duration timeout)
{
    auto deadline = Clock::now() + timeout;
    auto from = Clock::now();
    for (;;) {
        auto now = Clock::now();
        if (now - std::max(from, lastOutput_) >= quiet)
            return true;
        if (now >= deadline)
            return false;
        pump(10ms);
    }
}

std::optional<int> PtyTerminal::waitExit(Clock::duration timeout)
{
    reap();
    waitFor([&] { return status_.has_value(); }, timeout);
    if (status_)
        pump(Clock::duration::zero());  // what it wrote last
    return status_;
}

bool PtyTerminal::waitStopped(Clock::duration timeout)
{
    return waitFor([&] { return stopped(); }, timeout);
}

VTermScreenCell PtyTerminal::cell(int x, int y) const
{
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
    return c;
}

VTermPos PtyTerminal::cursor() const
{
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
}

std::string PtyTerminal::row(int y) const
{
    return text(0, y, cols_);
}

std::string PtyTerminal::text(int x, int y, int width) const
{
    if (!screen_)
        return "";
    std::string out = RowText(*this, y, x, x + width, nullptr);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::optional<VTermPos> PtyTerminal::find(std::string_view text) const
{
    if (text.empty() || !screen_)
        return std::nullopt;
    std::vector<int> columns;
    for (int y = 0; y < rows_; ++y) {
        std::string line = RowText(*this, y, 0, cols_, &columns);
        size_t at = line.find(text);
        if (at != std::string::npos)
            return VTermPos{y, columns[at]};
    }
    return std::nullopt;
}

std::string PtyTerminal::screenText() const
{
    std::string text;
    for (int y = 0; y < rows_; ++y)
        text += row(y) + "\n";
    return text;
}

int PtyTerminal::insertMode() const
{
    size_t on = output_.rfind("\x1b[4h"), off = output_.rfind("\x1b[4l");
    if (on == std::string::npos && off == std::string::npos)
        return -1;
    return on != std::string::npos && (off == std::string::npos || on > off) ? 1 : 0;
}

int PtyTerminal::privateMode(int n) const
{
    // Scan every CSI ? ... h / l; a sequence may name several modes (CSI ? 1000 ; 1006 h).
    int state = -1;
    for (size_t i = 0; (i = output_.find("\x1b[?", i)) != std::string::npos;) {
        size_t j = i + 3;
        std::vector<int> modes;
        int value = 0;
        bool digits = false;
        for (; j < output_.size(); ++j) {
            char c = output_[j];
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                digits = true;
            } else if (c == ';') {
                modes.push_back(value);
                value = 0;
                digits = false;
            } else {
                break;
            }
        }
        if (digits)
            modes.push_back(value);
        if (j < output_.size() && (output_[j] == 'h' || output_[j] == 'l'))
            for (int m : modes)
                if (m == n)
                    state = output_[j] == 'h' ? 1 : 0;
        i = j;
    }
    return state;
}

termios PtyTerminal::settingsNow() const
{
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

int PtyTerminal::OnSetTermProp(VTermProp prop, VTermValue* value, void* user)
{
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_ALTSCREEN)
        self->altScreen_ = value->boolean != 0;
    else if (prop == VTERM_PROP_CURSORVISIBLE)
        self->cursorVisible_ = value->boolean != 0;
    return 1;
}

void PtyTerminal::OnOutput(const char* bytes, size_t length, void* user)
{
    // libvterm answers device attributes, cursor position reports, DECRQM and DECRQSS
    // itself; its answers go back to the program as a terminal's would.
    std::string_view answer(bytes, length);
    Self(user)->reply(answer);
    Self(user)->note(KindOfReply(answer) + ": answered");
}

void PtyTerminal::reply(std::string_view bytes)
{
    if (master_ >= 0) {
        [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }
}

void PtyTerminal::note(const std::string& query)
{
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end())
        queries_.push_back(query);
}

}  // namespace tavro_test
