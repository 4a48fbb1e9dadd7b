// The key events every display backend makes alike: a key that types nothing, and the key
// that types a given character, with the modifiers held. The terminal's decoder and the
// window's key translation both end here, so a key means the same in both.
#pragma once

#include <cstdint>

#include "text/input_event.h"

namespace platform {

// A key that types nothing (arrows, editing keys, function keys).
KeyEvent SpecialKey(unsigned vk, uint8_t mods);

// The key that types character c with the modifiers held: a control character is Ctrl
// with its letter (Ctrl+A is 1), Backspace (8 or DEL), Tab, Enter or Esc; with Ctrl, a
// letter produces its control character; with Shift, a lower-case ASCII letter its capital.
KeyEvent KeyForChar(char32_t c, uint8_t mods);

// Whether a code point is a character a key can type: not a C1 control (no key produces
// one), not a surrogate, not beyond U+10FFFF.
bool TypableCode(int64_t code);

}  // namespace platform
