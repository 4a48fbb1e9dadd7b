// X key presses as key events (see window_keys.h).
#include "window/window_keys.h"

#include "text/key_events.h"

#include <windows.h>

#include <array>

namespace platform {

namespace {

struct NamedKey {
    unsigned long keysym;
    unsigned vk;
};

// Keysyms from X's keysymdef.h; the keypad's with Num Lock off act as the keys they name.
// A table laid out by hand:
// clang-format off
constexpr std::array kSpecialKeys = {
    NamedKey{0xFF51, VK_LEFT},   NamedKey{0xFF52, VK_UP},     NamedKey{0xFF53, VK_RIGHT},
    NamedKey{0xFF54, VK_DOWN},   NamedKey{0xFF55, VK_PRIOR},  NamedKey{0xFF56, VK_NEXT},
    NamedKey{0xFF57, VK_END},    NamedKey{0xFF50, VK_HOME},   NamedKey{0xFF63, VK_INSERT},
    NamedKey{0xFFFF, VK_DELETE}, NamedKey{0xFF96, VK_LEFT},   NamedKey{0xFF97, VK_UP},
    NamedKey{0xFF98, VK_RIGHT},  NamedKey{0xFF99, VK_DOWN},   NamedKey{0xFF9A, VK_PRIOR},
    NamedKey{0xFF9B, VK_NEXT},   NamedKey{0xFF9C, VK_END},    NamedKey{0xFF95, VK_HOME},
    NamedKey{0xFF9E, VK_INSERT}, NamedKey{0xFF9F, VK_DELETE},
};
// clang-format on

constexpr unsigned long kXF1 = 0xFFBE;
constexpr unsigned long kXF12 = 0xFFC9;

// Keys that type a control character, whatever text the input method made of them.
char32_t ControlCharOf(unsigned long keysym)
{
    switch (keysym) {
    case 0xFF08:
        return 8;  // BackSpace
    case 0xFF09:   // Tab
    case 0xFE20:
        return 9;  // ISO_Left_Tab (Shift+Tab)
    case 0xFF0D:   // Return
    case 0xFF8D:
        return 13;  // KP_Enter
    case 0xFF1B:
        return 27;  // Escape
    default:
        return 0;
    }
}

bool IsModifierKeysym(unsigned long keysym)
{
    return (keysym >= 0xFFE1 && keysym <= 0xFFEE) || (keysym >= 0xFE01 && keysym <= 0xFE13);
}

}  // namespace

uint8_t ModsFromXState(unsigned state)
{
    uint8_t mods = ModNone;
    if (state & kXShiftMask)
        mods |= ModShift;
    if (state & kXControlMask)
        mods |= ModCtrl;
    if (state & kXMod1Mask)
        mods |= ModAlt;
    return mods;
}

std::vector<KeyEvent> KeysOfPress(unsigned long keysym, unsigned state, std::u32string_view text)
{
    uint8_t mods = ModsFromXState(state);
    if (IsModifierKeysym(keysym))
        return {};
    for (const NamedKey& key : kSpecialKeys)
        if (key.keysym == keysym)
            return {SpecialKey(key.vk, mods)};
    if (keysym >= kXF1 && keysym <= kXF12)
        return {SpecialKey(unsigned(VK_F1 + (keysym - kXF1)), mods)};
    if (char32_t control = ControlCharOf(keysym))
        return {KeyForChar(control, mods)};
    // With Ctrl, a letter's text is its control character where the map gives one; the
    // keysym names the letter either way (Ctrl+Shift+letter gives none).
    bool letter = (keysym >= 'a' && keysym <= 'z') || (keysym >= 'A' && keysym <= 'Z');
    if ((mods & ModCtrl) && letter)
        return {KeyForChar(char32_t(keysym | 0x20), mods)};
    // A character typed is the character alone, as a terminal sends it: Shift is in it
    // already. Alt stays (Alt+F opens the File menu).
    std::vector<KeyEvent> keys;
    uint8_t textMods = uint8_t(mods & ModAlt);
    for (char32_t ch : text) {
        if (TypableCode(ch))
            keys.push_back(KeyForChar(ch, ch < 0x20 || ch == 0x7F ? mods : textMods));
    }
    if (keys.empty() && keysym == ' ')
        keys.push_back(KeyForChar(U' ', mods));
    return keys;
}

}  // namespace platform
