// How terminals name keys, as key events: xterm's modifier parameter, the numbers of
// CSI n ~ keys, the final letters of CSI and SS3 keys, the application keypad and kitty's
// functional key codes (the key that types a given character is every backend's: see
// text/key_events.h). Used by the input decoder; no state here.
#pragma once

#include <cstdint>

#include "text/input_event.h"
#include "text/key_events.h"

namespace platform {

// xterm's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8; kitty's bits above) as
// modifiers. Meta counts as Alt; 0 and 1 mean none.
uint8_t ModsFromParam(int param);

// The key of CSI n ~ (xterm, VT220, the Linux console and rxvt agree), or 0.
unsigned TildeKey(int n);
// The key of CSI [1;m] X and SS3 [m] X by the final letter X, or 0.
unsigned LetterKey(char final);
// The character of an application keypad key (SS3 j..y and X), or 0.
char32_t KeypadChar(char final);
// kitty's codes for keys that type no character (the Unicode private use area): sets key
// and returns true for the ones a program can use here.
bool KittyFunctionalKey(int code, KeyEvent& key, uint8_t mods);

}  // namespace platform
