// The colours a window paints a cell in: the terminal's cell styles mapped to a window's
// look. The text is black on the white of the window's class brush; reverse video is
// inverted (a selection, a menu's chosen item, a focused button); the command bar's cells
// are grey with black text; greyed text is grey. Pure: no X here.
#pragma once

#include <cstdint>

#include "text/cell.h"

namespace platform {

struct CellColours {
    uint32_t fg = 0;  // 0xRRGGBB
    uint32_t bg = 0;
    bool operator==(const CellColours&) const = default;
};

constexpr uint32_t kWindowBackground = 0xFFFFFF;  // the white brush
constexpr uint32_t kWindowText = 0x000000;
constexpr uint32_t kBarGrey = 0xD4D0C8;

CellColours ColoursOf(Style style);

}  // namespace platform
