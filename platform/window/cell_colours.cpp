// Cell styles to window colours (see cell_colours.h).
#include "window/cell_colours.h"

namespace platform {

namespace {

// The sixteen colours of the styles (1..16), as a window shows them; bright black (the
// greyed style's) is a grey that reads on white and on the bar.
constexpr uint32_t kPalette[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x808080, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

uint32_t Blend(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

}  // namespace

CellColours ColoursOf(Style style)
{
    uint32_t defaultBg = Has(style.attr, Attr::Bar) ? kBarGrey : kWindowBackground;
    CellColours c{style.fg ? kPalette[(style.fg - 1) & 15] : kWindowText,
                  style.bg ? kPalette[(style.bg - 1) & 15] : defaultBg};
    // The bar is grey with black text: its reverse video is the terminal's way to show it.
    if (Has(style.attr, Attr::Reverse) && !Has(style.attr, Attr::Bar)) {
        uint32_t fg = c.fg;
        c.fg = c.bg;
        c.bg = fg;
    }
    if (Has(style.attr, Attr::Dim) && !style.fg)
        c.fg = Blend(c.fg, c.bg);
    return c;
}

}  // namespace platform
