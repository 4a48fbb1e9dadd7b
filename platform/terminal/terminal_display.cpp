// The display on a real terminal (see terminal_display.h).
#include "terminal/terminal_display.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "terminal/sequences.h"
#include "text/glyphs.h"
#include "text/unicode.h"

namespace platform {
namespace {

bool CodesetIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// frame at the terminal's size, into `fitted`: cut at the right and bottom, blank beyond.
void Refit(const CellScreen& frame, int width, int height, CellScreen& fitted)
{
    fitted.resize(width, height);
    int w = frame.width() < width ? frame.width() : width;
    int h = frame.height() < height ? frame.height() : height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fitted.at(x, y) = frame.at(x, y);
    if (frame.caret.visible && fitted.contains(frame.caret.x, frame.caret.y))
        fitted.caret = frame.caret;
}

}  // namespace

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(const Options& options, std::string& error)
{
    int fd = open(options.device, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot open ") + options.device + ": " + std::strerror(errno);
        return nullptr;
    }
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
        error = std::string(options.device) + " is not a terminal";
        close(fd);
        return nullptr;
    }
    Charset charset = options.charset ? *options.charset : CodesetIsUtf8() ? Charset::Utf8 : Charset::Ascii;
    SetUnicodeLines(charset == Charset::Utf8);
    const char* term = std::getenv("TERM");
    SetLinuxConsoleFont(term && std::strncmp(term, "linux", 5) == 0);
    auto display = std::make_unique<TerminalDisplay>(Key{}, fd, saved, options, charset);
    if (!display->signals_.ok()) {
        error = "cannot set up signal handling";
        return nullptr;
    }
    return display;
}

TerminalDisplay::TerminalDisplay(Key, int fd, const termios& saved, const Options& options, Charset charset)
    : fd_(fd), options_(options), encoder_(charset), lastInput_(std::chrono::steady_clock::now())
{
    if (!querySize(width_, height_)) {
        width_ = 80;
        height_ = 24;
    }
    if (signals_.ok())
        modes_ = std::make_unique<TerminalModes>(fd_, saved, TerminalModes::Options{options.focusEvents});
}

TerminalDisplay::~TerminalDisplay()
{
    modes_.reset();
    close(fd_);
}

void TerminalDisplay::giveBackTerminal()
{
    if (modes_)
        modes_->leave();
}

bool TerminalDisplay::querySize(int& cols, int& rows) const
{
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) != 0)
        return false;
    cols = std::min(int(ws.ws_col), kMaxScreen.cols);
    rows = std::min(int(ws.ws_row), kMaxScreen.rows);
    return true;
}

// Room for frames of a new size in everything here that holds one (the encoder's model and
// the fitted copy), made before the size is taken: once taken, presenting a frame allocates
// no screen. False, with the old size kept, when there is no memory for it.
bool TerminalDisplay::makeRoomFor(int cols, int rows)
{
    try {
        encoder_.reserve(cols, rows);
        fitted_.reserve(cols, rows);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TerminalDisplay::present(const CellScreen& frame)
{
    if (hungUp_)
        return;
    std::string& out = frameBytes_;
    out.clear();
    if (frame.width() != width_ || frame.height() != height_) {
        Refit(frame, width_, height_, fitted_);
        encoder_.encode(fitted_, out);
    } else
        encoder_.encode(frame, out);
    writeAll(out);
}

bool TerminalDisplay::nextEvent(InputEvent& event, Wait wait)
{
    using namespace std::chrono;
    for (;;) {
        if (!queue_.empty()) {
            event = std::move(queue_.front());
            queue_.pop_front();
            return true;
        }
        if (hungUp_) {
            event = SignalEvent{SignalKind::Hangup};
            return true;
        }
        int timeout = -1;
        if (int due = decoder_.timeoutMs(); due >= 0) {
            auto quiet = duration_cast<milliseconds>(steady_clock::now() - lastInput_).count();
            if (quiet >= due) {
                decoder_.flushTimeout(decoded_);
                queueDecoded();
                continue;
            }
            timeout = int(due - quiet);
        }
        if (wait == Wait::Poll)
            timeout = 0;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        int n = poll(fds, 2, timeout);
        if (n < 0) {
            if (errno != EINTR)
                hangUp();
            continue;
        }
        if (n == 0) {
            // Nothing came. A pending sequence whose time is up is handled at the top of
            // the loop; otherwise a poll is over.
            int due = decoder_.timeoutMs();
            if (wait == Wait::Poll &&
                (due < 0 || duration_cast<milliseconds>(steady_clock::now() - lastInput_).count() < due))
                return false;
            continue;
        }
        if (fds[1].revents)
            handleSignals();
        if (fds[0].revents)
            readInput();
    }
}

void TerminalDisplay::readInput()
{
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
        lastInput_ = std::chrono::steady_clock::now();
        decoder_.feed(std::string_view(buf, size_t(n)), decoded_);
        queueDecoded();
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    hangUp();  // end of input (the terminal closed) or an error reading it
}

void TerminalDisplay::queueDecoded()
{
    for (InputEvent& e : decoded_)
        queue_.push_back(std::move(e));
    decoded_.clear();
}

void TerminalDisplay::handleSignals()
{
    bool resized = false;
    for (int sig : signals_.drain()) {
        switch (sig) {
        case SIGWINCH:
            resized = true;
            break;
        case SIGTERM:
        case SIGINT:
            queue_.push_back(SignalEvent{SignalKind::Close});
            break;
        case SIGHUP:
            hangUp();
            break;
        case SIGTSTP:
            suspend();
            break;
        case SIGCONT:
            resume();
            break;
        default:
            break;
        }
    }
    // The terminal may have redrawn or cut its screen: send everything again.
    if (resized && !hungUp_)
        sendEverythingAgain();
}

void TerminalDisplay::suspend()
{
    if (hungUp_)
        return;
    modes_->leave();
    SignalPipe::StopProcess();
    resume();
}

void TerminalDisplay::resume()
{
    if (hungUp_)
        return;
    // The shell may have changed the settings while the program was stopped, and the
    // screen shows something else: engage again and draw everything.
    modes_->engage();
    sendEverythingAgain();
}

// The next frame is sent whole, at the terminal's size as it is now (or at the old size,
// when there is no memory for frames of the new one).
void TerminalDisplay::sendEverythingAgain()
{
    encoder_.invalidate();
    int cols = width_;
    int rows = height_;
    if (querySize(cols, rows) && (cols != width_ || rows != height_) && makeRoomFor(cols, rows)) {
        width_ = cols;
        height_ = rows;
        queue_.push_back(ResizeEvent{cols, rows});
        return;
    }
    InputEvent redraw = SignalEvent{SignalKind::Redraw};
    if (queue_.empty() || !(queue_.back() == redraw))
        queue_.push_back(redraw);
}

// The terminal is gone. A paste it was sending is delivered as far as it came (before the
// hang-up, which the queue gives after it); every later call reports the hang-up.
void TerminalDisplay::hangUp()
{
    if (hungUp_)
        return;
    hungUp_ = true;
    decoder_.endOfInput(decoded_);
    queueDecoded();
}

void TerminalDisplay::writeAll(std::string_view bytes)
{
    while (!bytes.empty() && !hungUp_) {
        ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            hangUp();
            return;
        }
        bytes.remove_prefix(size_t(n));
        bytesWritten_ += size_t(n);
    }
}

void TerminalDisplay::offerClipboard(std::u16string_view text)
{
    std::string utf8 = Utf16ToUtf8(text);
    if (utf8.size() > options_.maxClipboardBytes)
        return;
    std::string osc(seq::kClipboardBegin);
    osc += Base64(utf8);
    osc += seq::kClipboardEnd;
    writeAll(osc);
}

}  // namespace platform
