// The key events every backend makes alike (see key_events.h).
#include "text/key_events.h"

#include "text/unicode.h"

#include <windows.h>

namespace platform {

KeyEvent SpecialKey(unsigned vk, uint8_t mods)
{
    return KeyEvent{vk, 0, mods};
}

// The range is tested on the 64-bit value first, so a negative or huge code is turned away before
// the cast to char32_t could wrap it into a valid one.
bool TypableCode(int64_t code)
{
    return code >= 0 && code <= 0x10FFFF && !(code >= 0x80 && code <= 0x9F) && !IsSurrogate(char32_t(code));
}

KeyEvent KeyForChar(char32_t c, uint8_t mods)
{
    switch (c) {
    case 0x08:
    case 0x7F:
        return KeyEvent{VK_BACK, 8, mods};
    case 0x09:
        return KeyEvent{VK_TAB, 9, mods};
    case 0x0D:
        return KeyEvent{VK_RETURN, 13, mods};
    case 0x1B:
        return KeyEvent{VK_ESCAPE, 27, mods};
    case 0x00:
        // NUL counts as Ctrl+Space: Ctrl is added even when the caller did not pass it.
        return KeyEvent{VK_SPACE, 0, uint8_t(mods | ModCtrl)};
    case ' ':
        return KeyEvent{VK_SPACE, (mods & ModCtrl) ? char32_t(0) : char32_t(' '), mods};
    default:
        break;
    }
    if (c < 0x20) {
        // Ctrl+A..Ctrl+Z are 1..26; 28..31 are Ctrl with \ ] ^ _, which have no key code here.
        unsigned vk = c <= 26 ? unsigned('A' + c - 1) : 0;
        return KeyEvent{vk, c, uint8_t(mods | ModCtrl)};
    }
    if (c >= 'a' && c <= 'z') {
        // Ctrl wins over Shift: 'c' gives key code 'C' and character 0x63 & 0x1F = 3.
        if (mods & ModCtrl)
            return KeyEvent{unsigned(c - 32), c & 0x1F, mods};
        return KeyEvent{unsigned(c - 32), (mods & ModShift) ? c - 32 : c, mods};
    }
    if (c >= 'A' && c <= 'Z')
        return KeyEvent{unsigned(c), (mods & ModCtrl) ? (c & 0x1F) : c, mods};
    if (c >= '0' && c <= '9')
        return KeyEvent{unsigned(c), c, mods};
    return KeyEvent{0, c, mods};
}

}  // namespace platform
