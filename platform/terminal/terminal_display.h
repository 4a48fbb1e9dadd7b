// The display on a real terminal: frames go out as the FrameEncoder's difference bytes,
// input comes from the InputDecoder, signals arrive through a SignalPipe, and the
// terminal's modes are a TerminalModes guard, so the user's terminal comes back on every
// way out.
//
// Waiting costs nothing while idle: nextEvent(Block) sleeps in poll(2) on the terminal
// and the signal pipe, with a timeout only while an ESC or a sequence is unfinished.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "text/display.h"
#include "terminal/frame_encoder.h"
#include "terminal/input_decoder.h"
#include "text/ring_queue.h"
#include "text/signal_pipe.h"
#include "terminal/terminal_modes.h"

namespace platform {

class TerminalDisplay final : public Display {
public:
    struct Options {
        const char* device = "/dev/tty";
        bool focusEvents = false;
        // Left empty: ASCII when the locale's codeset (nl_langinfo after setlocale) is
        // not UTF-8, which also turns line drawing off (SetUnicodeLines(false)).
        std::optional<Charset> charset;
        // OSC 52 carries copied text up to this many UTF-8 bytes; longer text is not sent.
        size_t maxClipboardBytes = 100000;
    };

    // The largest screen drawn, in cells. A terminal may claim up to 65535 x 65535 cells,
    // and each costs some fifty bytes (the frame, the encoder's copy of what is shown, the
    // copy fitted to the terminal, a full redraw's bytes): hundreds of gigabytes, which end
    // the editor with its text. Beyond this Tavro draws this much at the top left and leaves
    // the rest blank; it is more than any screen shows at a readable size.
    struct Size {
        int cols;
        int rows;
    };
    static constexpr Size kMaxScreen{2000, 1000};

    // Opens the terminal and engages it. On failure returns nullptr with a one-line reason
    // in `error`, and the terminal has not been touched.
    static std::unique_ptr<TerminalDisplay> Open(const Options& options, std::string& error);
    static std::unique_ptr<TerminalDisplay> Open(std::string& error) { return Open(Options{}, error); }

    // Restores the terminal: modes off, the user's screen and settings back.
    ~TerminalDisplay() override;

    // Gives the terminal back as the destructor does, for a process that ends next: the
    // signal handlers and descriptors stay, for the kernel to drop at the end.
    void giveBackTerminal();

    int width() const override { return width_; }
    int height() const override { return height_; }

    // Sends what differs from the frame shown last, in one write. A frame of another size
    // than the terminal (one composed before a resize was seen, or at the size the window
    // manager kept when it had no room for the new one) is clipped or padded.
    void present(const CellScreen& frame) override;

    // Keys, mouse, paste and focus from the terminal; from signals: SIGWINCH gives
    // ResizeEvent, at most kMaxScreen (or SignalKind::Redraw when the size stayed, or when
    // there is no memory for frames of the new size: then the old size stays), SIGTERM and SIGINT
    // SignalKind::Close, SIGHUP and the end of input SignalKind::Hangup (after a paste the
    // terminal left open, as far as it came; then every later call too), SIGCONT
    // SignalKind::Redraw. SIGTSTP from outside stops the program with
    // the user's terminal restored; it continues with the terminal engaged again.
    bool nextEvent(InputEvent& event, Wait wait) override;

    // OSC 52: the terminal puts the text on the desktop's clipboard where it allows that.
    void offerClipboard(std::u16string_view text) override;
    void beforeExit() override { giveBackTerminal(); }

    // Bytes written to the terminal so far (frames, modes and clipboard), for tests.
    size_t bytesWritten() const { return bytesWritten_; }

    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

private:
    struct Key {
        explicit Key() = default;
    };

public:
    // Only Open constructs one (Key is private).
    TerminalDisplay(Key, int fd, const termios& saved, const Options& options, Charset charset);

private:
    void readInput();
    void handleSignals();
    void suspend();
    void resume();
    void sendEverythingAgain();
    bool makeRoomFor(int cols, int rows);
    void hangUp();
    bool querySize(int& cols, int& rows) const;
    void writeAll(std::string_view bytes);
    void queueDecoded();

    int fd_;
    Options options_;
    SignalPipe signals_;
    std::unique_ptr<TerminalModes> modes_;  // destroyed before the descriptor is closed
    InputDecoder decoder_;
    FrameEncoder encoder_;
    std::string frameBytes_;  // kept between frames: presenting one allocates nothing once warm
    CellScreen fitted_;       // a frame of another size than the terminal, cut or padded to it
    RingQueue<InputEvent> queue_;
    std::vector<InputEvent> decoded_;
    std::chrono::steady_clock::time_point lastInput_;
    int width_ = 0;
    int height_ = 0;
    bool hungUp_ = false;
    size_t bytesWritten_ = 0;
};

}  // namespace platform
