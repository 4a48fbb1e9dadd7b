// Drawing the edit control: the visible lines from the scroll position, the selection in
// reverse video, and the scroll bars. Every character goes through the Canvas, which
// turns controls and invisible characters into placeholders; columns are counted with the
// same GlyphOf widths the view uses for the caret.
#include <algorithm>

#include "controls/edit_control.h"
#include "display/canvas.h"

namespace platform {
namespace {

struct BarGlyphs {
    char32_t back, forward, track, thumb;
};

BarGlyphs GlyphsFor(bool vertical)
{
    if (UnicodeLines())
        return vertical ? BarGlyphs{U'▲', U'▼', U'░', U'█'} : BarGlyphs{U'◄', U'►', U'░', U'█'};
    return vertical ? BarGlyphs{U'^', U'v', U'.', U'#'} : BarGlyphs{U'<', U'>', U'.', U'#'};
}

// A bar of length cells from (x, y), along y when vertical.
void DrawBar(Canvas& canvas, bool vertical, int x, int y, int length, Thumb thumb, Style style)
{
    BarGlyphs g = GlyphsFor(vertical);
    auto cell = [&](int i, char32_t ch) {
        if (vertical)
            canvas.put(x, y + i, ch, style);
        else
            canvas.put(x + i, y, ch, style);
    };
    if (length < 2) {
        if (length == 1)
            cell(0, g.track);
        return;
    }
    cell(0, g.back);
    cell(length - 1, g.forward);
    for (int i = 0; i < length - 2; ++i) {
        bool inThumb = i >= thumb.start && i < thumb.start + thumb.length;
        cell(i + 1, inThumb ? g.thumb : g.track);
    }
}

struct LineStyles {
    Style text;
    Style selected;
    size_t selStart = 0;
    size_t selEnd = 0;  // equal to selStart when no selection is shown
};

// Draws one line's visible columns [left, left + width) on row y.
void DrawLine(Canvas& canvas, const EditText& text, size_t line, int y, int left, int width, const LineStyles& ls)
{
    size_t p = text.lineStart(line), end = text.lineEnd(line);
    int right = left + width;
    int col = 0;
    bool markable = false;  // whether the last glyph drawn can carry combining marks
    std::u16string_view units = text.text();
    while (p < end && col < right) {
        // Plain ASCII left of the view only needs counting.
        if (col < left && units[p] >= 0x20 && units[p] < 0x7F) {
            ++col;
            ++p;
            markable = false;
            continue;
        }
        char32_t cp = text.codePointAt(p);
        const Style& st = (p >= ls.selStart && p < ls.selEnd) ? ls.selected : ls.text;
        p += cp >= 0x10000 ? 2 : 1;
        if (cp == u'\t') {
            int next = (col / kTabWidth + 1) * kTabWidth;
            for (int c = std::max(col, left); c < std::min(next, right); ++c)
                canvas.put(c - left, y, U' ', st);
            col = next;
            markable = false;
            continue;
        }
        Glyph g = GlyphOf(cp);
        if (g.kind == GlyphKind::Combining) {
            if (markable)
                canvas.put(col - left, y, cp, st);
            continue;
        }
        int next = col + g.width;
        if (next > left) {
            if (col >= left) {
                canvas.put(col - left, y, cp, st);
                markable = g.kind == GlyphKind::Normal && next <= right;
            } else {
                // Cut by the left edge: the visible tail of a placeholder, or a blank for
                // the second half of a wide character.
                Style ps = st;
                ps.attr = ps.attr | kPlaceholderAttr;
                for (int c = left; c < next; ++c) {
                    if (g.kind == GlyphKind::Placeholder)
                        canvas.put(c - left, y, char32_t(g.text[c - col]), ps);
                    else
                        canvas.put(c - left, y, U' ', st);
                }
                markable = false;
            }
        }
        col = next;
    }
    // A selected line break shows as one selected cell after the line.
    if (p >= end && end < text.size() && text.mode() == EditText::Lines::Broken && end >= ls.selStart &&
        end < ls.selEnd && col >= left && col < right)
        canvas.put(col - left, y, U' ', ls.selected);
}

}  // namespace

void PaintEdit(HWND hwnd, Canvas& canvas)
{
    auto* e = GetWindowState<EditControl>(hwnd);
    if (!e)
        return;
    EditLayout l = e->layout();
    DWORD style = e->style();

    LineStyles ls;
    if (style & WS_DISABLED)
        ls.text.attr = Attr::Dim;
    // A one-line field has no room for a border: it is underlined to show its extent.
    bool field = !e->multiline() && (style & WS_BORDER);
    if (field)
        ls.text.attr = ls.text.attr | Attr::Underline;
    ls.selected = ls.text;
    ls.selected.attr = ls.selected.attr | Attr::Reverse;
    if (!e->sel.empty() && (e->focused || (style & ES_NOHIDESEL))) {
        ls.selStart = e->sel.start();
        ls.selEnd = e->sel.end();
    }

    Canvas area = canvas.sub(RECT{0, 0, l.textWidth, l.textHeight});
    if (field)
        area.fill(U' ', ls.text);
    for (int row = 0; row < l.textHeight; ++row) {
        size_t line = e->topLine + size_t(row);
        if (line >= e->text.lineCount())
            break;
        DrawLine(area, e->text, line, row, e->leftColumn, l.textWidth, ls);
    }
    if (e->focused) {
        long row = long(e->text.lineOf(e->sel.caret)) - long(e->topLine);
        int col = e->columnOf(e->sel.caret) - e->leftColumn;
        if (row >= 0 && row < l.textHeight && col >= 0 && col < l.textWidth)
            area.setCaret(col, int(row));
    }

    Style barStyle;
    if (style & WS_DISABLED)
        barStyle.attr = Attr::Dim;
    if (l.verticalBar) {
        Thumb t = ThumbOf(l.textHeight - 2, size_t(std::max(1, l.textHeight)), e->topLine, e->maxTopLine());
        DrawBar(canvas, true, e->width - 1, 0, l.textHeight, t, barStyle);
    }
    if (l.horizontalBar) {
        Thumb t = ThumbOf(l.textWidth - 2, size_t(std::max(1, l.textWidth)), size_t(e->leftColumn),
                          size_t(e->maxLeftColumn()));
        DrawBar(canvas, false, 0, e->height - 1, l.textWidth, t, barStyle);
    }
}

}  // namespace platform
