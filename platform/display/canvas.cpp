// Clipped drawing into the cell screen (see canvas.h).
#include "canvas.h"

#include <algorithm>

namespace platform {
namespace {

// Turns drawing calls in a canvas's own coordinates into cells of a shared CellScreen, cut to a
// clip rectangle kept in screen coordinates. Text, fills and lines all go through put, which adds
// the origin, checks the clip and keeps wide characters whole; restyle writes to the cells
// directly. A canvas made by sub draws into the same screen, with a clip that can only shrink. The
// order of calls matters for combining marks, which join the cell that put last drew. Rectangles
// exclude their right and bottom edges, and an intersection with no overlap comes out empty rather
// than inverted.
RECT Intersect(RECT a, RECT b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Overwriting half of a wide character blanks its other half, so no cell is left
// pointing at a character that is no longer there.
void BreakWide(CellScreen& s, int x, int y)
{
    // The two tests cover both ways of hitting a pair: this cell is the continuation, so the lead
    // is blanked, or it is the lead, so the continuation is. The blanked half keeps its style, and
    // the caller then overwrites the cell itself.
    Cell& c = s.at(x, y);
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

// Canvas::line indexes both tables with the value of a Line, so their order must follow that enum
// and stay the same in both.
const char32_t kBoxUnicode[] = {U'─', U'│', U'┌', U'┐', U'└', U'┘', U'├', U'┤'};
const char32_t kBoxAscii[] = {U'-', U'|', U'+', U'+', U'+', U'+', U'+', U'+'};

}  // namespace

Canvas::Canvas(CellScreen& screen, POINT origin, RECT clip)
    : screen_(&screen), origin_(origin), clip_(Intersect(clip, RECT{0, 0, screen.width(), screen.height()}))
{
    // The size is measured from the clip as passed in, while clip_ is also cut to the screen. With
    // origin 10 and a clip ending at 100 on an 80-cell screen, the width is 90 but drawing stops
    // at 80.
    width_ = std::max<int>(0, clip.right - origin.x);
    height_ = std::max<int>(0, clip.bottom - origin.y);
}

Canvas Canvas::sub(RECT rect) const
{
    RECT screenRect{origin_.x + rect.left, origin_.y + rect.top, origin_.x + rect.right, origin_.y + rect.bottom};
    Canvas c(*screen_, POINT{screenRect.left, screenRect.top}, Intersect(clip_, screenRect));
    // The constructor measured the clipped area's size. The full size of the rectangle replaces
    // it, so that layout in a partly hidden canvas doesn't shift with what is visible.
    c.width_ = std::max<int>(0, rect.right - rect.left);
    c.height_ = std::max<int>(0, rect.bottom - rect.top);
    c.caretAllowed_ = caretAllowed_;
    return c;
}

// Draws one code point and returns the cells it takes, even where the clip hides it, so callers
// can keep advancing x. A combining mark returns 0.
int Canvas::put(int x, int y, char32_t cp, Style style)
{
    Glyph g = GlyphOf(cp);
    int sx = origin_.x + x;
    int sy = origin_.y + y;
    if (g.kind == GlyphKind::Combining) {
        // The mark goes to the last drawn cell, whatever x was passed, provided that cell is on
        // the same row and inside the clip. It takes the first free slot; when all are used it is
        // dropped.
        if (lastY_ == sy && lastX_ >= 0 && Inside(clip_, lastX_, lastY_)) {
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
        // A lone byte outside ASCII is not a character by itself, so the replacement character
        // stands in for it. Both recursive calls rely on GlyphOf not classing what they pass as a
        // placeholder again.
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
        if (!Inside(clip_, sx + 1, sy)) {
            if (Inside(clip_, sx, sy))
                put(x, y, U' ', style);
            return 2;
        }
        if (!Inside(clip_, sx, sy))
            return 2;
        // Both cells can cut into older wide characters. With pairs at 4-5 and 6-7, writing at 5
        // blanks cell 4 through the first call and cell 7 through the second.
        BreakWide(*screen_, sx, sy);
        BreakWide(*screen_, sx + 1, sy);
        Cell& lead = screen_->at(sx, sy);
        lead = Cell{cp, {}, 2, style};
        Cell& cont = screen_->at(sx + 1, sy);
        cont = Cell{0, {}, 0, style};
        lastX_ = sx;
        lastY_ = sy;
        return 2;
    }
    if (Inside(clip_, sx, sy)) {
        BreakWide(*screen_, sx, sy);
        screen_->at(sx, sy) = Cell{cp, {}, 1, style};
        lastX_ = sx;
        lastY_ = sy;
    } else {
        // Forgetting the last cell keeps a mark that follows a hidden character from landing on an
        // earlier, visible one.
        lastX_ = -1;
    }
    return 1;
}

int Canvas::text(int x, int y, std::u16string_view s, Style style)
{
    size_t i = 0;
    while (i < s.size()) {
        // Nothing further right can show, so the loop stops. The returned x is then where drawing
        // stopped, not the end of the whole string.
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
    size_t i = 0;
    bool underlineNext = false;
    while (i < s.size()) {
        char32_t cp = NextCodePoint(s, i);
        // "&File" underlines the F, and "&&" draws a single '&' with no underline. A lone '&' at
        // the end of the string draws nothing.
        if (cp == u'&' && !underlineNext) {
            if (i < s.size() && s[i] == u'&') {
                ++i;
            } else {
                underlineNext = true;
                continue;
            }
        }
        Style st = style;
        if (underlineNext)
            st.attr = st.attr | Attr::Underline;
        // The underline covers one code point only.
        underlineNext = false;
        x += put(x, y, cp, st);
    }
    return x;
}

void Canvas::fill(RECT r, char32_t ch, Style style)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            put(x, y, ch, style);
}

void Canvas::restyle(RECT r, Style style)
{
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            int sx = origin_.x + x, sy = origin_.y + y;
            // Only the style changes; characters and marks stay. Writing to the cell directly also
            // avoids put, which would break up wide characters.
            if (Inside(clip_, sx, sy))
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
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return;
    // The edges leave out the corners, which are drawn last. A 4 by 3 frame has horizontals at x 1
    // and 2 and verticals at y 1.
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
    // A refused position leaves any caret set earlier in place.
    if (!caretAllowed_ || !Inside(clip_, sx, sy))
        return;
    screen_->caret = CaretPos{true, sx, sy};
}

int TextWidth(std::u16string_view s)
{
    int w = 0;
    size_t i = 0;
    while (i < s.size())
        w += GlyphWidth(NextCodePoint(s, i));
    return w;
}

}  // namespace platform
