// X key presses as the key events every backend makes (text/key_events.h): the keysym and
// modifier state of a press, and the text the input method made of it, in; the keys out.
// Pure: the keysyms and masks are X's published values, so this needs no X headers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/input_event.h"

namespace platform {

// X's modifier masks, as a key press reports them.
constexpr unsigned kXShiftMask = 1 << 0;
constexpr unsigned kXControlMask = 1 << 2;
constexpr unsigned kXMod1Mask = 1 << 3;  // Alt on every usual keyboard map

uint8_t ModsFromXState(unsigned state);

// The keys a press makes: one for a key that types nothing or a control key, one per
// character of text otherwise (an input method may commit several), none for a modifier
// alone.
std::vector<KeyEvent> KeysOfPress(unsigned long keysym, unsigned state, std::u32string_view text);

}  // namespace platform
