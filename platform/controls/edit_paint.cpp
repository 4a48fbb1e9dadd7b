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
    if (!UnicodeLines())
        return vertical ? BarGlyphs{U'^', U'v', U'.', U'#'} : BarGlyphs{U'<', U'>', U'.', U'#'};
    if (vertical)
        return BarGlyphs{U'▲', U'▼', U'░', U'█'};
    // The Linux console's font has no ◄ ►; its ▲ ▼ are arrows too.
    return LinuxConsoleFont() ? BarGlyphs{U'←', U'→', U'░', U'█'} : BarGlyphs{U'◄', U'►', U'░', U'█'};
}

// A bar of length cells from (x, y), along y when vertical: only its cells being repainted.
void DrawBar(Canvas& canvas, bool vertical, int x, int y, int length, Thumb thumb, Style style)
{
    BarGlyphs g = GlyphsFor(vertical);
    RECT clip = canvas.clipRect();
    int from = 0, to = length;  // the bar's cells being repainted
    if (vertical) {
        from = std::max(0, int(clip.top) - y);
        to = std::min(length, int(clip.bottom) - y);
    } else if (y < clip.top || y >= clip.bottom) {
        return;
    }
    // Cells [a, b) of the bar, all drawn with ch.
    auto run = [&](int a, int b, char32_t ch) {
        a = std::max(a, from);
        b = std::min(b, to);
        if (a < b)
            canvas.fill(vertical ? RECT{x, y + a, x + 1, y + b} : RECT{x + a, y, x + b, y + 1}, ch, style);
    };
    if (length < 2) {
        run(0, length, g.track);
        return;
    }
    run(0, 1, g.back);
    run(length - 1, length, g.forward);
    // The track between the arrows, in three runs: before the thumb, the thumb, after it.
    int thumbFrom = 1 + std::max(0, thumb.start);
    int thumbTo = std::min(length - 1, 1 + thumb.start + thumb.length);
    run(1, std::min(thumbFrom, length - 1), g.track);
    run(thumbFrom, thumbTo, g.thumb);
    run(std::max(thumbTo, 1), length - 1, g.track);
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
    while (p < end && col < right) {
        // Plain ASCII, nearly all text: one cell a unit, as itself, so a run of it is drawn
        // in one go (split where the selection begins or ends); left of the view it is only
        // counted.
        std::u16string_view run = text.run(p, end);
        size_t n = PlainAsciiPrefix(run.substr(0, size_t(right - col)));
        if (n > 0) {
            size_t skip = col < left ? std::min(n, size_t(left - col)) : 0;
            int x = col + int(skip) - left;
            for (size_t q = p + skip; q < p + n;) {
                bool selected = q >= ls.selStart && q < ls.selEnd;
                size_t stop = selected ? std::min(p + n, ls.selEnd) : q < ls.selStart ? std::min(p + n, ls.selStart) : p + n;
                canvas.ascii(x, y, run.substr(q - p, stop - q), selected ? ls.selected : ls.text);
                x += int(stop - q);
                q = stop;
            }
            markable = skip < n;
            col += int(n);
            p += n;
            continue;
        }
        char32_t cp = text.codePointAt(p);
        const Style& st = (p >= ls.selStart && p < ls.selEnd) ? ls.selected : ls.text;
        p += Utf16Length(cp);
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
        ls.text = Greyed(ls.text);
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
    // Only the rows being repainted are drawn.
    RECT clip = area.clipRect();
    for (int row = std::max(0, int(clip.top)); row < std::min(l.textHeight, int(clip.bottom)); ++row) {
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
        barStyle = Greyed(barStyle);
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
