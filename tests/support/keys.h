// Keys as the terminal backend delivers them, for tests that script typing: one home for
// which key a character is typed on and which character each key carries.
#pragma once

#include <windows.h>

#include "text/input_event.h"

namespace tavro_test {

// The key vk, carrying the character it produces: Backspace 8, Tab 9, Enter 13, Esc 27;
// any other key none.
inline platform::KeyEvent Pressed(unsigned vk, uint8_t mods = platform::ModNone)
{
    switch (vk) {
    case VK_BACK:
        return {vk, 8, mods};
    case VK_TAB:
        return {vk, 9, mods};
    case VK_RETURN:
        return {vk, 13, mods};
    case VK_ESCAPE:
        return {vk, 27, mods};
    default:
        return {vk, 0, mods};
    }
}

// A character typed on its own key: a letter or digit on its key (Shift for a capital), a
// space on the space bar, a line break as Enter, a tab as Tab; anything else on no key.
inline platform::KeyEvent Typed(char32_t ch)
{
    if (ch == U'\n' || ch == U'\r')
        return Pressed(VK_RETURN);
    if (ch == U'\t')
        return Pressed(VK_TAB);
    if (ch >= U'a' && ch <= U'z')
        return {unsigned(ch - U'a' + U'A'), ch, platform::ModNone};
    if (ch >= U'A' && ch <= U'Z')
        return {unsigned(ch), ch, platform::ModShift};
    if (ch >= U'0' && ch <= U'9')
        return {unsigned(ch), ch, platform::ModNone};
    if (ch == U' ')
        return {VK_SPACE, ch, platform::ModNone};
    return {0, ch, platform::ModNone};
}

// Ctrl+letter: the control character 1..26.
inline platform::KeyEvent CtrlLetter(char letter)
{
    char upper = char(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    return {unsigned(upper), char32_t(upper - 'A' + 1), platform::ModCtrl};
}

// Alt+letter: the letter itself, in lower case.
inline platform::KeyEvent AltLetter(char letter)
{
    char upper = char(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    return {unsigned(upper), char32_t(upper - 'A' + 'a'), platform::ModAlt};
}

}  // namespace tavro_test
