// Message boxes with the text given line by line, for the platform's own questions that
// name a file on one line and ask on the next (see message_box.cpp).
#pragma once

#include <windows.h>

#include <span>
#include <string>

namespace platform {

// MessageBoxW with the text's lines handed over apart: the box breaks lines between them
// (and wraps each at spaces), while every character within a line, a CR or LF too, shows
// by the placeholder rule. A name on a line can then never pass for a second line.
int MessageBoxLines(HWND owner, std::span<const std::u16string> lines, LPCWSTR caption, UINT type);

}  // namespace platform
