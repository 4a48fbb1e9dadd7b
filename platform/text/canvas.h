// Drawing into the cell screen: a window's client area, clipped, in its own coordinates.
// Every character passes through GlyphOf, so nothing drawn here can reach the terminal raw;
// printable ASCII, which GlyphOf draws as itself, is written straight into the cells.
// A canvas has two limits: the window's visible area (where the caret may stand) and, within
// it, the cells being repainted now; drawing elsewhere is discarded, and painters may skip
// what lies outside clipRect().
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

#include "text/cell.h"
#include "text/glyphs.h"

namespace platform {

enum class Line : uint8_t { Horizontal, Vertical, TopLeft, TopRight, BottomLeft, BottomRight, TeeLeft, TeeRight };

class Canvas {
public:
    // origin: screen cell of the client area's (0,0); clip: screen cells that may be drawn.
    Canvas(CellScreen& screen, POINT origin, RECT clip);

    int width() const { return width_; }
    int height() const { return height_; }

    // A canvas for a sub-rectangle (client coordinates), clipped to this one.
    Canvas sub(RECT rect) const;
    // Limits drawing (not the caret) further, to screen cells `cells`.
    void restrictDrawing(RECT cells);
    // The cells drawing can change, in this canvas's coordinates (empty when none).
    RECT clipRect() const;
    bool rowVisible(int y) const { return origin_.y + y >= clip_.top && origin_.y + y < clip_.bottom; }

    // Draws one code point at (x, y); returns the cells it took (a wide character that does
    // not fit before the clip's right edge becomes a space). Combining marks attach to the
    // cell drawn last on this row.
    int put(int x, int y, char32_t cp, Style style)
    {
        if (cp >= 0x20 && cp < 0x7F) {
            putAscii(x, y, cp, style);
            return 1;
        }
        return putGlyph(x, y, cp, style);
    }
    // Draws printable ASCII (U+0020..U+007E only, the caller's promise) from (x, y) on one
    // row: one cell a unit, the same cells as put() would give, in one go.
    void ascii(int x, int y, std::u16string_view s, Style style);
    // Draws UTF-16 text from (x, y) on one row, without wrapping; returns the x after it.
    // Surrogate pairs are one character; tabs and line breaks show as placeholders.
    int text(int x, int y, std::u16string_view text, Style style);
    int text(int x, int y, std::u32string_view text, Style style);
    // A label: its mnemonic underlined, its markers not drawn (see ParseMnemonic).
    int textWithMnemonic(int x, int y, std::u16string_view text, Style style);

    void fill(RECT rect, char32_t ch, Style style);
    void fill(char32_t ch, Style style) { fill(RECT{0, 0, width_, height_}, ch, style); }
    // Applies style to cells already drawn (selection, highlight) without changing them.
    void restyle(RECT rect, Style style);
    void line(int x, int y, Line kind, Style style);
    void frame(RECT rect, Style style);  // a box outline with line drawing or ASCII

    // Places the terminal caret here; only the focus window's canvas allows it.
    void setCaret(int x, int y);
    void allowCaret(bool allowed) { caretAllowed_ = allowed; }

private:
    // Printable ASCII, nearly everything drawn: one cell, as itself.
    void putAscii(int x, int y, char32_t cp, Style style)
    {
        int sx = origin_.x + x, sy = origin_.y + y;
        if (sx < clip_.left || sx >= clip_.right || sy < clip_.top || sy >= clip_.bottom) {
            lastX_ = -1;
            return;
        }
        Cell& c = screen_->at(sx, sy);
        if (c.width != 1)
            breakWide(sx, sy);
        c = Cell{cp, {}, 1, style};
        lastX_ = sx;
        lastY_ = sy;
    }
    int putGlyph(int x, int y, char32_t cp, Style style);
    void breakWide(int sx, int sy);

    CellScreen* screen_;
    POINT origin_;
    RECT clip_;    // screen cells drawing may change
    RECT bounds_;  // screen cells of the visible window: where the caret may stand
    int width_;
    int height_;
    int lastX_ = -1;  // screen cell drawn last, for combining marks
    int lastY_ = -1;
    bool caretAllowed_ = false;
};

}  // namespace platform
