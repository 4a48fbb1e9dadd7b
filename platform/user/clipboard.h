// The platform clipboard: one text, shared by every control of the program. Setting it
// also offers the text to the host's clipboard through the display (OSC 52, or the
// desktop's CLIPBOARD in a window). Where the display reaches the desktop's clipboard both
// ways (a window), reading it asks the desktop.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void SetClipboardText(std::u16string_view text);
enum class ClipboardSource { Program, Desktop };
// The clipboard's text, or nullptr when it holds none; source, when given, says whose it
// is (text from the desktop is inserted as a paste is: one step, line ends as the text's).
const std::u16string* ClipboardText(ClipboardSource* source = nullptr);
void ClearClipboard();

}  // namespace platform
