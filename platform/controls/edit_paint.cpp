// Drawing the edit control: the visible lines from the scroll position, the selection in
// reverse video, and the scroll bars. Every character goes through the Canvas, which
// turns controls and invisible characters into placeholders; columns are counted with the
// same GlyphOf widths the view uses for the caret.
#include <algorithm>

#include "controls/edit_control.h"
#include "text/canvas.h"

namespace platform {
namespace {

// The edit control's bars: arrows at the ends, a shaded track and a solid thumb.
BarLook LookOf(Axis axis, Style style)
{
    auto look = [&](char32_t back, char32_t forward, char32_t track, char32_t thumb) {
        return BarLook{back, forward, track, thumb, style, style};
    };
    if (!UnicodeLines())
        return axis == Axis::Vertical ? look(U'^', U'v', U'.', U'#') : look(U'<', U'>', U'.', U'#');
    if (axis == Axis::Vertical)
        return look(U'▲', U'▼', U'░', U'█');
    // The Linux console's font has no ◄ ►; its ▲ ▼ are arrows too.
    return LinuxConsoleFont() ? look(U'←', U'→', U'░', U'█') : look(U'◄', U'►', U'░', U'█');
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
                size_t stop = selected          ? std::min(p + n, ls.selEnd)
                              : q < ls.selStart ? std::min(p + n, ls.selStart)
                                                : p + n;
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
            int next = NextTabStop(col);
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
    if (l.verticalBar)
        VerticalBar(l, e->topLine, e->text.lineCount()).draw(canvas, e->width - 1, 0, LookOf(Axis::Vertical, barStyle));
    if (l.horizontalBar)
        HorizontalBar(l, e->leftColumn, e->widestLine())
            .draw(canvas, 0, e->height - 1, LookOf(Axis::Horizontal, barStyle));
}

}  // namespace platform
