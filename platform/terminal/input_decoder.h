// Terminal input bytes to input events: keys with modifiers, characters, mouse, bracketed
// paste and focus. Pure: no I/O and no clock. The backend feeds whatever it read and, when
// the input has gone quiet for timeoutMs(), calls flushTimeout() so that a lone ESC becomes
// the Esc key and an unfinished sequence is dropped; when the input ends (the terminal hung
// up) it calls endOfInput().
//
// A bracketed paste lasts until its closing sequence, however long its bytes stall on a slow
// link: no timeout ends it, so no byte of a paste is ever taken as a key (a pasted Ctrl+N or
// space never runs a command). Only its size cap and the end of input bound it.
//
// Every common encoding is accepted whatever TERM says: CSI and SS3 keys with xterm
// modifiers, the Linux console's and rxvt's forms, Alt as an ESC prefix, modifyOtherKeys
// (CSI 27;m;c~), kitty and fixterms CSI u, SGR (1006), urxvt (1015) and X10 mouse.
// An unknown or malformed sequence is dropped whole: none of its bytes become typed text; a
// CSI or SS3 runs to its final byte (0x40..0x7E) whatever parameter and intermediate bytes
// come before it, in whatever order.
// So are control strings (OSC, DCS, APC: terminal replies), whatever their length;
// ESC ] with nothing after it before the Esc timeout is Alt+] instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/input_event.h"

namespace platform {

struct CsiParams;  // a control sequence's parameters (input_decoder.cpp)

class InputDecoder {
public:
    // A paste's text is kept up to this many bytes; the rest is dropped, and the paste
    // still ends at its closing sequence (and only there, or at the end of input).
    static constexpr size_t kMaxPasteBytes = size_t(1) << 20;
    // A sequence longer than this is not one we know. No more of it is kept: its bytes are
    // dropped as they come up to its final byte, a byte no sequence holds (a control
    // character, which then counts as typed, or UTF-8) or kSequenceTimeoutMs of quiet,
    // so a runaway sequence cannot hold the input for longer than that.
    static constexpr size_t kMaxSequenceBytes = 256;
    // Quiet after a lone ESC before it counts as the Esc key.
    static constexpr int kEscTimeoutMs = 50;
    // Quiet after a started sequence (ESC [ ..., a split UTF-8 character) before it is dropped.
    static constexpr int kSequenceTimeoutMs = 500;

    // Decodes bytes, split anywhere, and appends the events they complete to out.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);

    // How long the input may stay quiet before flushTimeout() is due: -1 when nothing is
    // pending or a paste is open (then the backend waits without a timeout).
    int timeoutMs() const;

    // The input stayed quiet for timeoutMs(): a lone ESC is the Esc key (ESC [ and ESC O
    // are Alt+[ and Alt+O), an unfinished sequence is dropped and an unfinished UTF-8
    // character is U+FFFD. An open paste stays open.
    void flushTimeout(std::vector<InputEvent>& out);

    // The input has ended (the terminal hung up): an unterminated paste is delivered as it
    // stands, then whatever else is pending goes as by flushTimeout(). Leaves it idle.
    void endOfInput(std::vector<InputEvent>& out);

    // Whether nothing is pending: no unfinished sequence and no open paste.
    bool idle() const { return !inPaste_ && timeoutMs() < 0; }

private:
    // Each parser looks at the start of `in` and returns the bytes it consumed, or 0 when
    // `in` ends before the item does (then nothing has been appended to out).
    size_t parseOne(std::string_view in, std::vector<InputEvent>& out);
    size_t parseEscape(std::string_view in, std::vector<InputEvent>& out);
    size_t parseCsi(std::string_view in, size_t start, uint8_t extraMods, std::vector<InputEvent>& out);
    size_t parseLinuxFunctionKey(std::string_view in, size_t start, uint8_t extraMods, std::vector<InputEvent>& out);
    size_t parseSs3(std::string_view in, size_t start, uint8_t extraMods, std::vector<InputEvent>& out);
    size_t parseX10Mouse(std::string_view in, size_t start, std::vector<InputEvent>& out);
    size_t consumePaste(std::string_view in, std::vector<InputEvent>& out);
    size_t consumeString(std::string_view in);
    size_t skipLongSequence(std::string_view in);

    // A complete, well-formed CSI sequence by its family, from its final byte.
    void decodeCsi(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out);
    void csiMouse(const CsiParams& p, char final, std::vector<InputEvent>& out);  // SGR and urxvt
    void csiCursorKey(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out) const;
    void csiTildeKey(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out);
    void csiKittyKey(const CsiParams& p, uint8_t extraMods, std::vector<InputEvent>& out) const;  // CSI u

    void mouse(int cb, int x, int y, bool release, std::vector<InputEvent>& out);
    void beginPaste();
    void appendPaste(std::string_view bytes);
    void endPaste(std::vector<InputEvent>& out);

    std::string pending_;       // bytes of an item not complete yet (at most kMaxSequenceBytes)
    bool skipping_ = false;     // inside an over-long sequence, dropping bytes to its final byte
    bool inString_ = false;     // inside a control string, dropping bytes to its terminator
    bool stringIsOsc_ = false;  // an OSC string may also end with BEL
    bool inPaste_ = false;
    size_t pasteMatched_ = 0;  // bytes of the closing ESC [ 201 ~ seen so far
    std::string paste_;
    MouseButton held_ = MouseButton::None;  // for X10 releases, which do not say which button
};

}  // namespace platform
