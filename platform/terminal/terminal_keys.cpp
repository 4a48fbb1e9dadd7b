// Terminal key encodings to keys (see terminal_keys.h).
#include "terminal/terminal_keys.h"

#include <windows.h>

namespace platform {

// Pure lookups from numbers and final letters to virtual key codes, characters or whole key
// events. Modifiers are worked out apart from the key: ModsFromParam turns the parameter into
// flags, and KittyFunctionalKey takes such flags and puts them in the event it builds. The other
// lookups return a bare code or character, with 0 for no match.
uint8_t ModsFromParam(int param)
{
    if (param < 2)
        return ModNone;
    // The parameter is one more than its bit set: 6 gives 5, Shift and Ctrl.
    int bits = param - 1;
    uint8_t mods = ModNone;
    if (bits & 1)
        mods |= ModShift;
    // Several bits fold into one Alt; bits tested nowhere here are dropped.
    if (bits & (2 | 8 | 32))
        mods |= ModAlt;
    if (bits & 4)
        mods |= ModCtrl;
    return mods;
}

unsigned TildeKey(int n)
{
    // The function key numbers skip 16 and 22, so each run has its own base: 17 is F6, 21 is F10
    // and 23 is F11.
    switch (n) {
    case 1:
    case 7:
        return VK_HOME;
    case 2:
        return VK_INSERT;
    case 3:
        return VK_DELETE;
    case 4:
    case 8:
        return VK_END;
    case 5:
        return VK_PRIOR;
    case 6:
        return VK_NEXT;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return unsigned(VK_F1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return unsigned(VK_F6 + (n - 17));
    case 23:
    case 24:
        return unsigned(VK_F11 + (n - 23));
    default:
        return 0;
    }
}

unsigned LetterKey(char final)
{
    switch (final) {
    case 'A':
        return VK_UP;
    case 'B':
        return VK_DOWN;
    case 'C':
        return VK_RIGHT;
    case 'D':
        return VK_LEFT;
    case 'H':
        return VK_HOME;
    case 'F':
        return VK_END;
    case 'P':
        return VK_F1;
    case 'Q':
        return VK_F2;
    case 'R':
        return VK_F3;
    case 'S':
        return VK_F4;
    default:
        return 0;
    }
}

char32_t KeypadChar(char final)
{
    // Ten consecutive letters stand for the digits: 't' is 4 past 'p' and gives '4'.
    if (final >= 'p' && final <= 'y')
        return char32_t('0' + (final - 'p'));
    switch (final) {
    case 'j':
        return '*';
    case 'k':
        return '+';
    case 'l':
        return ',';
    case 'm':
        return '-';
    case 'n':
        return '.';
    case 'o':
        return '/';
    case 'X':
        return '=';
    default:
        return 0;
    }
}

// Writes key only when it returns true. Each range check also bounds its table's index, so a range
// and its table must change together.
bool KittyFunctionalKey(int code, KeyEvent& key, uint8_t mods)
{
    static constexpr unsigned kEditing[] = {VK_ESCAPE, VK_RETURN, VK_TAB,  VK_BACK,  VK_INSERT, VK_DELETE, VK_LEFT,
                                            VK_RIGHT,  VK_UP,     VK_DOWN, VK_PRIOR, VK_NEXT,   VK_HOME,   VK_END};
    static constexpr unsigned kKeypadMoves[] = {VK_LEFT, VK_RIGHT, VK_UP,  VK_DOWN,   VK_PRIOR,
                                                VK_NEXT, VK_HOME,  VK_END, VK_INSERT, VK_DELETE};
    if (code >= 57344 && code <= 57357) {
        unsigned vk = kEditing[code - 57344];
        // These four keys carry their control character as well; the rest of the table gets 0.
        char32_t ch = vk == VK_ESCAPE ? 27 : vk == VK_RETURN ? 13 : vk == VK_TAB ? 9 : vk == VK_BACK ? 8 : 0;
        key = KeyEvent{vk, ch, mods};
        return true;
    }
    if (code >= 57364 && code <= 57375) {
        key = SpecialKey(unsigned(VK_F1 + (code - 57364)), mods);
        return true;
    }
    if (code >= 57399 && code <= 57408) {
        key = KeyForChar(char32_t('0' + (code - 57399)), mods);
        return true;
    }
    // In code order: 57414 is index 5, the carriage return.
    static constexpr char kKeypadChars[] = {'.', '/', '*', '-', '+', '\r', '=', ','};
    if (code >= 57409 && code <= 57416) {
        key = KeyForChar(char32_t(kKeypadChars[code - 57409]), mods);
        return true;
    }
    if (code >= 57417 && code <= 57426) {
        key = SpecialKey(kKeypadMoves[code - 57417], mods);
        return true;
    }
    return false;
}

}  // namespace platform
