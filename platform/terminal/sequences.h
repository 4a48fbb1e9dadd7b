// The control sequences the terminal backend sends and the few it reads, named once
// (ECMA-48 and xterm's control sequences), each with what it costs in bytes. Only this
// file spells escape bytes; the writer, the terminal modes and the decoder use the names.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace platform::seq {

// ---- Cursor, editing and attributes: the frame encoder's vocabulary ----

inline constexpr std::string_view kCsi = "\x1b[";  // Control Sequence Introducer, 2 bytes

// The final byte of a CSI sequence that takes one count, left out when it is 1: 3 bytes
// and the count's digits.
enum class Count : char {
    CursorUp = 'A',       // CUU
    CursorDown = 'B',     // CUD
    CursorForward = 'C',  // CUF
    CursorBack = 'D',     // CUB
    Column = 'G',         // CHA: the column n (1-based) in the cursor's row
    InsertChars = '@',    // ICH: n blanks at the cursor, the rest of the row moves right
    DeleteChars = 'P',    // DCH: n cells at the cursor go, blanks come in at the right
    EraseChars = 'X',     // ECH: n cells from the cursor become blanks; nothing moves
};

inline constexpr std::string_view kEraseToEnd = "\x1b[K";         // EL: blanks to the row's end, 3
inline constexpr std::string_view kInsertModeOn = "\x1b[4h";      // IRM set: text written inserts, 4
inline constexpr std::string_view kInsertModeOff = "\x1b[4l";     // IRM reset: text written replaces, 4
inline constexpr std::string_view kSaveCursor = "\0337";          // DECSC (ESC 7): position and attributes, 2
inline constexpr std::string_view kRestoreCursor = "\0338";       // DECRC (ESC 8): back to the DECSC point, 2
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";  // DECSTBM: the whole screen, homes, 3
inline constexpr std::string_view kReverseIndex = "\x1bM";        // RI: up a row; at the top, scrolls down, 2
inline constexpr std::string_view kResetAttributes = "\x1b[0m";   // SGR 0, 4
inline constexpr std::string_view kCursorHome = "\x1b[H";         // CUP to the top left, 3
inline constexpr std::string_view kEraseScreen = "\x1b[2J";       // ED 2: every cell blank, 4
inline constexpr std::string_view kShowCursor = "\x1b[?25h";      // DECTCEM set, 6
inline constexpr std::string_view kHideCursor = "\x1b[?25l";      // DECTCEM reset, 6
inline constexpr std::string_view kSyncBegin = "\x1b[?2026h";     // synchronized output: hold the screen, 8
inline constexpr std::string_view kSyncEnd = "\x1b[?2026l";       // and show what came since, 8

constexpr int Digits(int n)
{
    return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
}

inline void AppendNumber(std::string& out, int n)
{
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, result.ptr);
}

// CSI n final, n left out when it is 1 (the default of every count here).
constexpr int CountCost(int n)
{
    return 3 + (n != 1 ? Digits(n) : 0);
}
inline void AppendCount(std::string& out, Count final, int n)
{
    out += kCsi;
    if (n != 1)
        AppendNumber(out, n);
    out += char(final);
}

// CUP: CSI row ; column H for the 0-based cell (x, y), leaving out what is 1.
constexpr int PositionCost(int x, int y)
{
    return x == 0 && y == 0 ? 3 : 3 + Digits(y + 1) + (x != 0 ? 1 + Digits(x + 1) : 0);
}
inline void AppendPosition(std::string& out, int x, int y)
{
    out += kCsi;
    if (y != 0 || x != 0)
        AppendNumber(out, y + 1);
    if (x != 0) {
        out += ';';
        AppendNumber(out, x + 1);
    }
    out += 'H';
}

// SGR: CSI params m, 3 bytes and the parameters (see StyleChange in terminal_writer.cpp).
inline void AppendSgr(std::string& out, std::string_view params)
{
    out += kCsi;
    out += params;
    out += 'm';
}

// DECSTBM: CSI top ; bottom r, the scroll region rows [top, bottom) (0-based); homes the cursor.
inline void AppendScrollRegion(std::string& out, int top, int bottom)
{
    out += kCsi;
    AppendNumber(out, top + 1);
    out += ';';
    AppendNumber(out, bottom);
    out += 'r';
}

// ---- Screen modes: entered once, left on every way out (terminal_modes.cpp) ----

inline constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";  // the user's screen saved
inline constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";
inline constexpr std::string_view kAutoWrapOff = "\x1b[?7l";  // the last column can be written
inline constexpr std::string_view kAutoWrapOn = "\x1b[?7h";
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";  // buttons, drag, SGR coordinates
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
inline constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";   // the user's setting saved first
inline constexpr std::string_view kMetaSendsEscapeOff = "\x1b[?1036l\x1b[?1036r";  // and given back where kept
inline constexpr std::string_view kApplicationKeysOn = "\x1b[?1h\x1b=";            // cursor keys and keypad
inline constexpr std::string_view kApplicationKeysOff = "\x1b>\x1b[?1l";
inline constexpr std::string_view kFocusEventsOn = "\x1b[?1004h";  // CSI I and CSI O on focus in and out
inline constexpr std::string_view kFocusEventsOff = "\x1b[?1004l";
inline constexpr std::string_view kCursorBottomLeft = "\x1b[999H";  // CUP past the last row: clamped

// OSC 52: the clipboard set to base64 text, ended by BEL.
inline constexpr std::string_view kClipboardBegin = "\x1b]52;c;";
inline constexpr std::string_view kClipboardEnd = "\x07";

// ---- What the terminal sends ----

inline constexpr char kEsc = 0x1B;
inline constexpr std::string_view kPasteEnd = "\x1b[201~";  // bracketed paste: the end mark

}  // namespace platform::seq
