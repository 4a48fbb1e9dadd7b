// A key means the same in the window as in a terminal: for each key of the README (and the
// keys around them), the key events the window makes of X's key press (window_keys.h) are
// those the terminal's decoder makes of what xterm sends for it, with the modes the editor
// asks for (application cursor keys and keypad, Alt as Esc and the key). Where xterm
// cannot tell a modifier (Ctrl+Shift+letter sends Ctrl+letter's byte), the window keeps it.
#include <gtest/gtest.h>

#if __has_include(<X11/Xft/Xft.h>)  // the window backend is built only with the X libraries

#include <windows.h>

#include <string>
#include <vector>

#include "terminal/input_decoder.h"
#include "window/window_keys.h"

namespace {

using namespace platform;

std::vector<KeyEvent> Decoded(std::string_view bytes)
{
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed(bytes, events);
    decoder.flushTimeout(events);
    std::vector<KeyEvent> keys;
    for (const InputEvent& event : events)
        if (const auto* key = std::get_if<KeyEvent>(&event))
            keys.push_back(*key);
    return keys;
}

constexpr unsigned kShift = kXShiftMask;
constexpr unsigned kCtrl = kXControlMask;
constexpr unsigned kAlt = kXMod1Mask;
constexpr unsigned kLock = 1 << 1;     // Caps Lock
constexpr unsigned kNumLock = 1 << 4;  // Mod2, Num Lock on every usual map

struct Row {
    const char* name;
    unsigned long keysym;
    unsigned state;
    std::u32string text;  // what the input method (or XLookupString) makes of the press
    const char* xterm;    // what xterm sends for the same key
};

// Keysyms from X's keysymdef.h.
// A table laid out by hand, a case a line:
// clang-format off
const Row kRows[] = {
    {"a", 'a', 0, U"a", "a"},
    {"Shift+a", 'A', kShift, U"A", "A"},
    {"Caps Lock, a", 'A', kLock, U"A", "A"},
    {"Ctrl+a with Caps Lock", 'A', kCtrl | kLock, U"\x01", "\x01"},
    {"1", '1', 0, U"1", "1"},
    {"Shift+1", '!', kShift, U"!", "!"},
    {"space", ' ', 0, U" ", " "},
    {"Ctrl+space", ' ', kCtrl, U"\0", std::string_view("\0", 1).data()},
    {"é", 0xE9, 0, U"é", "é"},
    {"Ctrl+S", 's', kCtrl, U"\x13", "\x13"},
    {"Ctrl+Z", 'z', kCtrl, U"\x1a", "\x1a"},
    {"Ctrl+Y", 'y', kCtrl, U"\x19", "\x19"},
    {"Ctrl+X", 'x', kCtrl, U"\x18", "\x18"},
    {"Ctrl+C", 'c', kCtrl, U"\x03", "\x03"},
    {"Ctrl+V", 'v', kCtrl, U"\x16", "\x16"},
    {"Ctrl+Alt+S", 's', kCtrl | kAlt, U"\x13", "\x1b\x13"},
    {"Alt+F", 'f', kAlt, U"f", "\x1b" "f"},
    {"Alt+E", 'e', kAlt, U"e", "\x1b" "e"},
    {"Alt+H", 'h', kAlt, U"h", "\x1b" "h"},
    {"Alt+Shift+F", 'F', kAlt | kShift, U"F", "\x1b" "F"},
    {"Alt+1", '1', kAlt, U"1", "\x1b" "1"},
    {"Alt+Backspace", 0xFF08, kAlt, U"\b", "\x1b\x7f"},
    {"Backspace", 0xFF08, 0, U"\b", "\x7f"},
    {"Enter", 0xFF0D, 0, U"\r", "\r"},
    {"Alt+Enter", 0xFF0D, kAlt, U"\r", "\x1b\r"},
    {"Tab", 0xFF09, 0, U"\t", "\t"},
    {"Shift+Tab", 0xFE20, kShift, U"", "\x1b[Z"},
    {"Esc", 0xFF1B, 0, U"\x1b", "\x1b"},
    {"Up", 0xFF52, 0, U"", "\x1bOA"},
    {"Down", 0xFF54, 0, U"", "\x1bOB"},
    {"Right", 0xFF53, 0, U"", "\x1bOC"},
    {"Left", 0xFF51, 0, U"", "\x1bOD"},
    {"Home", 0xFF50, 0, U"", "\x1bOH"},
    {"End", 0xFF57, 0, U"", "\x1bOF"},
    {"PgUp", 0xFF55, 0, U"", "\x1b[5~"},
    {"PgDn", 0xFF56, 0, U"", "\x1b[6~"},
    {"Insert", 0xFF63, 0, U"", "\x1b[2~"},
    {"Delete", 0xFFFF, 0, U"", "\x1b[3~"},
    {"Shift+Up", 0xFF52, kShift, U"", "\x1b[1;2A"},
    {"Shift+Left", 0xFF51, kShift, U"", "\x1b[1;2D"},
    {"Shift+Home", 0xFF50, kShift, U"", "\x1b[1;2H"},
    {"Shift+End", 0xFF57, kShift, U"", "\x1b[1;2F"},
    {"Shift+PgUp", 0xFF55, kShift, U"", "\x1b[5;2~"},
    {"Shift+PgDn", 0xFF56, kShift, U"", "\x1b[6;2~"},
    {"Ctrl+Home", 0xFF50, kCtrl, U"", "\x1b[1;5H"},
    {"Ctrl+End", 0xFF57, kCtrl, U"", "\x1b[1;5F"},
    {"Ctrl+Right", 0xFF53, kCtrl, U"", "\x1b[1;5C"},
    {"Ctrl+Shift+Left", 0xFF51, kCtrl | kShift, U"", "\x1b[1;6D"},
    {"Ctrl+Shift+End", 0xFF57, kCtrl | kShift, U"", "\x1b[1;6F"},
    {"Alt+Left", 0xFF51, kAlt, U"", "\x1b[1;3D"},
    {"Shift+Delete", 0xFFFF, kShift, U"", "\x1b[3;2~"},
    {"Shift+Insert", 0xFF63, kShift, U"", "\x1b[2;2~"},
    {"Ctrl+Insert", 0xFF63, kCtrl, U"", "\x1b[2;5~"},
    {"F1", 0xFFBE, 0, U"", "\x1bOP"},
    {"F10", 0xFFC7, 0, U"", "\x1b[21~"},
    {"Shift+F10", 0xFFC7, kShift, U"", "\x1b[21;2~"},
    {"F12", 0xFFC9, 0, U"", "\x1b[24~"},
    {"keypad Enter", 0xFF8D, 0, U"\r", "\x1bOM"},
    {"keypad PgDn, Num Lock off", 0xFF9B, 0, U"", "\x1b[6~"},
    {"keypad Delete, Num Lock off", 0xFF9F, 0, U"", "\x1b[3~"},
    {"keypad Home, Num Lock off", 0xFF95, 0, U"", "\x1bOH"},
    {"keypad 1, Num Lock on", 0xFFB1, kNumLock, U"1", "\x1bOq"},
    {"keypad +, Num Lock on", 0xFFAB, kNumLock, U"+", "\x1bOk"},
    {"keypad Enter, Num Lock on", 0xFF8D, kNumLock, U"\r", "\x1bOM"},
};
// clang-format on

TEST(WindowKeysMatchTest, AKeyIsTheTerminalsKey)
{
    for (const Row& row : kRows) {
        std::string_view xterm = row.xterm;
        if (std::string_view(row.name) == "Ctrl+space")
            xterm = std::string_view("\0", 1);
        EXPECT_EQ(KeysOfPress(row.keysym, row.state, row.text), Decoded(xterm)) << row.name;
    }
}

// What xterm cannot send, the window still tells: Shift with Ctrl+letter, Ctrl with
// Backspace (xterm sends BS alone) and with Esc typed as Ctrl+[.
TEST(WindowKeysMatchTest, TheWindowKeepsWhatXtermLoses)
{
    EXPECT_EQ(KeysOfPress('S', kCtrl | kShift, U""), (std::vector<KeyEvent>{{'S', 19, ModCtrl | ModShift}}));
    EXPECT_EQ(Decoded("\x13"), (std::vector<KeyEvent>{{'S', 19, ModCtrl}}));
    EXPECT_EQ(KeysOfPress(0xFF08, kCtrl, U"\b"), (std::vector<KeyEvent>{{VK_BACK, 8, ModCtrl}}));
    EXPECT_EQ(Decoded("\x08"), (std::vector<KeyEvent>{{VK_BACK, 8, ModNone}}));
    EXPECT_EQ(KeysOfPress('[', kCtrl, U"\x1b"), (std::vector<KeyEvent>{{VK_ESCAPE, 27, ModCtrl}}));
    EXPECT_EQ(Decoded("\x1b"), (std::vector<KeyEvent>{{VK_ESCAPE, 27, ModNone}}));
}

}  // namespace

#endif
