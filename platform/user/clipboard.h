// The platform clipboard: one text, shared by every control of the program. Setting it
// also offers the text to the host's clipboard through the display (OSC 52).
#pragma once

#include <string>
#include <string_view>

namespace platform {

void SetClipboardText(std::u16string_view text);
// The clipboard's text, or nullptr when it holds none.
const std::u16string* ClipboardText();
void ClearClipboard();

}  // namespace platform
