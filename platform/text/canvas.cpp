// Clipped drawing into the cell screen (see canvas.h).
#include "text/canvas.h"

#include <algorithm>

#include "text/text_measure.h"
#include "text/rect.h"
#include "text/unicode.h"

namespace platform {
namespace {

// When the rectangles don't meet, the result collapses to zero size instead of a negative one:
// columns [0, 5) and [8, 10) give left 8 and right 5, and right is then raised to 8. Callers can
// subtract the edges without checking.
RECT Intersect(RECT a, RECT b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Overwriting half of a wide character blanks its other half, so no cell is left
// pointing at a character that is no longer there.
void BreakWide(CellScreen& s, int x, int y)
{
    Cell& c = s.at(x, y);
    // The cell at x itself is left alone, since the caller is about to overwrite it. With a wide
    // character in columns 4 and 5, a write to 5 turns 4 into a plain space that keeps its style.
    // The neighbour is changed even when it lies outside the clip.
    if (c.width == 0 && x > 0 && s.at(x - 1, y).width == 2) {
        Cell& lead = s.at(x - 1, y);
        lead.ch = U' ';
        lead.width = 1;
        lead.marks = {};
    }
    if (c.width == 2 && x + 1 < s.width()) {
        Cell& cont = s.at(x + 1, y);
        cont.ch = U' ';
        cont.width = 1;
        cont.marks = {};
    }
}

// Both tables are indexed by the value of Line, so their order must follow that enum: TeeLeft is 6
// and picks '├' or '+'.
const char32_t kBoxUnicode[] = {U'─', U'│', U'┌', U'┐', U'└', U'┘', U'├', U'┤'};
const char32_t kBoxAscii[] = {U'-', U'|', U'+', U'+', U'+', U'+', U'+', U'+'};

}  // namespace

Canvas::Canvas(CellScreen& screen, POINT origin, RECT clip)
    : screen_(&screen), origin_(origin), clip_(Intersect(clip, RECT{0, 0, screen.width(), screen.height()}))
{
    bounds_ = clip_;
    // The size comes from the clip as passed in, not as cut to the screen. With origin.x 10 and
    // clip.right 90 on an 80-column screen, width_ is 80 although only 70 columns can be drawn.
    width_ = std::max<int>(0, clip.right - origin.x);
    height_ = std::max<int>(0, clip.bottom - origin.y);
}

Canvas Canvas::sub(RECT rect) const
{
    RECT screenRect{origin_.x + rect.left, origin_.y + rect.top, origin_.x + rect.right, origin_.y + rect.bottom};
    // The constructor derives bounds_ from the parent's visible area, and the next line narrows
    // clip_ by the parent's current drawing limit. The two must stay separate, or a restricted
    // repaint would also restrict the caret.
    Canvas c(*screen_, POINT{screenRect.left, screenRect.top}, Intersect(bounds_, screenRect));
    c.clip_ = Intersect(clip_, screenRect);
    // Replaces the constructor's size with the full size of the rectangle, so layout inside the
    // sub-canvas doesn't depend on how much of it is visible.
    c.width_ = std::max<int>(0, rect.right - rect.left);
    c.height_ = std::max<int>(0, rect.bottom - rect.top);
    c.caretAllowed_ = caretAllowed_;
    return c;
}

void Canvas::restrictDrawing(RECT cells)
{
    // Successive calls can only shrink the area; bounds_ is untouched.
    clip_ = Intersect(clip_, cells);
}

RECT Canvas::clipRect() const
{
    return RECT{clip_.left - origin_.x, clip_.top - origin_.y, clip_.right - origin_.x, clip_.bottom - origin_.y};
}

void Canvas::breakWide(int sx, int sy)
{
    BreakWide(*screen_, sx, sy);
}

int Canvas::putGlyph(int x, int y, char32_t cp, Style style)
{
    int sx = origin_.x + x;
    int sy = origin_.y + y;
    const Glyph g = GlyphOf(cp);
    if (g.kind == GlyphKind::Combining) {
        // A mark ignores x and goes to the last drawn cell, provided that is on the same row and
        // still inside the clip. It takes the first free slot; once both are used, further marks
        // are dropped. The 0 returned keeps text() from advancing.
        if (lastY_ == sy && lastX_ >= 0 && PointInRect(clip_, lastX_, lastY_)) {
            Cell& base = screen_->at(lastX_, lastY_);
            for (char32_t& m : base.marks) {
                if (m == 0) {
                    m = cp;
                    break;
                }
            }
        }
        return 0;
    }
    if (g.kind == GlyphKind::Placeholder) {
        Style ps = style;
        ps.attr = ps.attr | kPlaceholderAttr;
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and never pass the comparison.
        if (g.width == 1 && static_cast<unsigned char>(g.text[0]) >= 0x80) {
            put(x, y, U'\uFFFD', ps);
            return 1;
        }
        for (int i = 0; i < g.width; ++i)
            put(x + i, y, char32_t(g.text[i]), ps);
        return g.width;
    }
    if (g.width == 2) {
        // A wide character needs both cells inside the clip; otherwise it shows as a space.
        if (!PointInRect(clip_, sx + 1, sy)) {
            if (PointInRect(clip_, sx, sy))
                put(x, y, U' ', style);
            // The full width is returned even when clipped, so the text that follows keeps its
            // columns.
            return 2;
        }
        if (!PointInRect(clip_, sx, sy))
            return 2;
        // Both cells are checked before either is written, because each may belong to a different
        // wide character. With pairs in columns 3-4 and 5-6, a write at 4 blanks 3 and then 6.
        BreakWide(*screen_, sx, sy);
        BreakWide(*screen_, sx + 1, sy);
        Cell& lead = screen_->at(sx, sy);
        lead = Cell{cp, {}, 2, style};
        Cell& cont = screen_->at(sx + 1, sy);
        cont = Cell{0, {}, 0, style};
        // Marks belong to the lead cell, not to the continuation.
        lastX_ = sx;
        lastY_ = sy;
        return 2;
    }
    if (PointInRect(clip_, sx, sy)) {
        BreakWide(*screen_, sx, sy);
        screen_->at(sx, sy) = Cell{cp, {}, 1, style};
        lastX_ = sx;
        lastY_ = sy;
    } else {
        // Forgets the earlier cell, so a mark following a clipped character isn't attached to the
        // wrong one.
        lastX_ = -1;
    }
    return 1;
}

void Canvas::ascii(int x, int y, std::u16string_view s, Style style)
{
    if (s.empty())
        return;
    int sx = origin_.x + x, sy = origin_.y + y;
    int end = sx + int(s.size());
    // As if drawn cell by cell: the last cell is the one marks would attach to.
    lastX_ = PointInRect(clip_, end - 1, sy) ? end - 1 : -1;
    lastY_ = sy;
    int from = std::max<int>(sx, clip_.left), to = std::min<int>(end, clip_.right);
    if (sy < clip_.top || sy >= clip_.bottom || from >= to)
        return;
    // Only the cells at the ends can hold half of a wide character reaching outside.
    BreakWide(*screen_, from, sy);
    // Must run before the loop, as it reads the old widths. Pairs wholly inside the range are
    // simply overwritten.
    BreakWide(*screen_, to - 1, sy);
    Cell* row = &screen_->at(0, sy);
    // Skips the units clipped on the left: with sx -2, five units and a clip starting at 0, from
    // is 0, to is 3 and drawing starts at s[2].
    const char16_t* unit = s.data() + (from - sx);
    for (int i = from; i < to; ++i)
        row[i] = Cell{char32_t(*unit++), {}, 1, style};
}

int Canvas::text(int x, int y, std::u16string_view s, Style style)
{
    size_t i = 0;
    while (i < s.size()) {
        // Nothing further can be visible on this row, so the x returned may fall short of the end
        // of the whole text.
        if (origin_.x + x >= clip_.right)
            break;
        x += put(x, y, NextCodePoint(s, i), style);
    }
    return x;
}

int Canvas::text(int x, int y, std::u32string_view s, Style style)
{
    for (char32_t cp : s) {
        if (origin_.x + x >= clip_.right)
            break;
        x += put(x, y, cp, style);
    }
    return x;
}

int Canvas::textWithMnemonic(int x, int y, std::u16string_view s, Style style)
{
    MnemonicLabel label = ParseMnemonic(s);
    size_t i = 0;
    while (i < label.shown.size()) {
        Style st = style;
        // Compared before NextCodePoint moves i on. Unlike text(), this loop doesn't stop at the
        // clip, so the result counts the whole label.
        if (i == label.mnemonic)
            st.attr = st.attr | Attr::Underline;
        x += put(x, y, NextCodePoint(label.shown, i), st);
    }
    return x;
}

void Canvas::fill(RECT r, char32_t ch, Style style)
{
    bool single = ch >= 0x20 && ch < 0x7F;
    if (!single) {
        Glyph g = GlyphOf(ch);
        single = g.kind == GlyphKind::Normal && g.width == 1;
    }
    if (!single) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                put(x, y, ch, style);
        return;
    }
    // A character of one cell drawn as itself: whole rows at once. Only the cells at the
    // edges can belong to a wide character that reaches outside the filled area.
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    RECT s = Intersect(clip_, RECT{origin_.x + r.left, origin_.y + r.top, origin_.x + r.right, origin_.y + r.bottom});
    // As if drawn cell by cell: the last cell is the one marks would attach to.
    bool lastInside = PointInRect(clip_, origin_.x + r.right - 1, origin_.y + r.bottom - 1);
    // Set before the early return below, so that a fill clipped away entirely also clears the
    // target for marks.
    lastX_ = lastInside ? origin_.x + r.right - 1 : -1;
    lastY_ = origin_.y + r.bottom - 1;
    if (s.left >= s.right || s.top >= s.bottom)
        return;
    const Cell blank{ch, {}, 1, style};
    for (int y = s.top; y < s.bottom; ++y) {
        BreakWide(*screen_, s.left, y);
        BreakWide(*screen_, s.right - 1, y);
        Cell* row = &screen_->at(s.left, y);
        std::fill(row, row + (s.right - s.left), blank);
    }
}

void Canvas::restyle(RECT r, Style style)
{
    // Only the style changes; characters, marks and widths stay, and so does the cell that marks
    // attach to.
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            int sx = origin_.x + x, sy = origin_.y + y;
            if (PointInRect(clip_, sx, sy))
                screen_->at(sx, sy).style = style;
        }
    }
}

void Canvas::line(int x, int y, Line kind, Style style)
{
    const char32_t* set = UnicodeLines() ? kBoxUnicode : kBoxAscii;
    put(x, y, set[int(kind)], style);
}

void Canvas::frame(RECT r, Style style)
{
    // A box needs two rows and two columns for its corners. At exactly 2 by 2 both loops run zero
    // times and only corners are drawn.
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return;
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        line(x, r.top, Line::Horizontal, style);
        line(x, r.bottom - 1, Line::Horizontal, style);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        line(r.left, y, Line::Vertical, style);
        line(r.right - 1, y, Line::Vertical, style);
    }
    line(r.left, r.top, Line::TopLeft, style);
    line(r.right - 1, r.top, Line::TopRight, style);
    line(r.left, r.bottom - 1, Line::BottomLeft, style);
    line(r.right - 1, r.bottom - 1, Line::BottomRight, style);
}

void Canvas::setCaret(int x, int y)
{
    int sx = origin_.x + x, sy = origin_.y + y;
    // Tested against bounds_, not clip_, so a repaint of a few cells can still place the caret
    // elsewhere in the window. A refused call leaves the screen's caret as it was.
    if (!caretAllowed_ || !PointInRect(bounds_, sx, sy))
        return;
    screen_->caret = CaretPos{true, sx, sy};
}

}  // namespace platform
