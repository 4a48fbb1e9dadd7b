// The edit control's view: columns, the scroll position, caret motion by keys, the mouse
// and the scroll bars. Columns follow the drawing exactly (GlyphWidth, tab stops), so the
// caret always stands where its character is drawn.
#include <algorithm>
#include <new>

#include "controls/edit_control.h"
#include "text/display.h"
#include "text/glyphs.h"

namespace platform {
namespace {

constexpr int kWheelLines = 3;
constexpr int kWheelColumns = 6;

// A tab has no width of its own: it runs from the column it starts in to the next stop. A column
// can therefore only be found by walking the line from its start, as ColumnAfter and
// positionAtColumn do.
int Advance(int column, char32_t cp)
{
    if (cp == u'\t')
        return NextTabStop(column);
    return column + GlyphWidth(cp);
}

// Tabs and the other control characters are left out, so a unit that passes is a whole character
// exactly one column wide. positionAtColumn relies on that when it steps without decoding.
bool IsPlainAscii(char16_t u)
{
    return u >= 0x20 && u < 0x7F;
}

// The column reached after the units [from, to) of one line, starting from column.
// Plain ASCII, the common case, is counted run by run without decoding.
int ColumnAfter(const EditText& text, size_t from, size_t to, int column)
{
    size_t p = from;
    while (p < to) {
        // A run may end before `to`. When all of it is plain ASCII the loop just asks for the next
        // run; otherwise n stops at the first other character, which is decoded and measured by
        // itself.
        std::u16string_view run = text.run(p, to);
        size_t n = PlainAsciiPrefix(run);
        column += int(n);
        p += n;
        if (n < run.size()) {
            char32_t cp = text.codePointAt(p);
            column = Advance(column, cp);
            p += Utf16Length(cp);
        }
    }
    return column;
}

// When hi lies below lo the result is lo, a case std::clamp leaves undefined.
long Clamp(long v, long lo, long hi)
{
    return std::max(lo, std::min(v, hi));
}

}  // namespace

ScrollBar VerticalBar(const EditLayout& l, size_t top, size_t lines)
{
    // At least one row is assumed even when the control has no height. With 100 lines and 20 rows
    // the last top line is 80; the comparison comes before the subtraction because size_t would
    // wrap when the text is shorter than the view.
    size_t rows = size_t(std::max(1, l.textHeight));
    return ScrollBar{.axis = Axis::Vertical,
                     .length = l.textHeight,
                     .visible = rows,
                     .position = top,
                     .maxPosition = lines > rows ? lines - rows : 0};
}

ScrollBar HorizontalBar(const EditLayout& l, int left, int widest)
{
    // One column beyond the widest line, for the caret after its last character.
    int columns = std::max(1, l.textWidth);
    // A widest line of 100 columns in a view of 80 gives a last position of 100 + 1 - 80 = 21,
    // which shows columns 21 to 100, the last of them free for the caret.
    return ScrollBar{.axis = Axis::Horizontal,
                     .length = l.textWidth,
                     .visible = size_t(columns),
                     .position = size_t(left),
                     .maxPosition = size_t(std::max(0, widest + 1 - columns))};
}

EditControl::EditControl(HWND window, bool isMultiline)
    : hwnd(window), text(isMultiline ? EditText::Lines::Broken : EditText::Lines::Single)
{
}

// The style is looked up afresh on each call, so a change in the window record takes effect at
// once. Without a record it is 0, and layout() then shows no bars.
DWORD EditControl::style() const
{
    Window* w = FindWindowRecord(hwnd);
    return w ? w->style : 0;
}

// The bars depend on the style and the size, not on whether the text overflows. Each takes one
// cell and appears only where a cell is left for text: 40 by 10 with both bars leaves 39 by 9. A
// single-line control uses at most one row.
EditLayout EditControl::layout() const
{
    EditLayout l;
    DWORD s = style();
    l.verticalBar = multiline() && (s & WS_VSCROLL) && width >= 2 && height >= 1;
    l.horizontalBar = multiline() && (s & WS_HSCROLL) && height >= 2 && width >= 1;
    l.textWidth = std::max(0, width - (l.verticalBar ? 1 : 0));
    l.textHeight = multiline() ? std::max(0, height - (l.horizontalBar ? 1 : 0)) : std::min(height, 1);
    return l;
}

int EditControl::columnOf(size_t pos) const
{
    // One result is kept, for the last position asked about. The text's version is part of the key
    // because an edit earlier in the line can change the column while pos stays the same.
    if (pos != columnPos_ || text.version() != columnVersion_) {
        column_ = ColumnAfter(text, text.lineStart(text.lineOf(pos)), pos, 0);
        columnPos_ = pos;
        columnVersion_ = text.version();
    }
    return column_;
}

// Walks the line while characters end at or before `column`, so the result never lies past the
// line's end. A code point of width 0 does not advance c, so the walk passes over it and stops
// behind it, not between it and its base.
size_t EditControl::positionAtColumn(size_t line, int column, Rounding rounding) const
{
    size_t p = text.lineStart(line), end = text.lineEnd(line);
    int c = 0;
    while (p < end) {
        if (IsPlainAscii(text[p])) {
            if (c >= column)
                return p;
            ++c;
            ++p;
            continue;
        }
        char32_t cp = text.codePointAt(p);
        size_t np = p + Utf16Length(cp);
        int nc = Advance(c, cp);
        if (nc > column) {
            // This matters for characters wider than one column. For a tab drawn over columns 0 to
            // 7 the threshold is (8 + 1) / 2 = 4: columns 0 to 3 give the position before it, 4 to
            // 7 the one after. Rounding::Down gives the one before in each case.
            bool after = rounding == Rounding::Nearest && (column - c) >= (nc - c + 1) / 2;
            return after ? text.snap(np, Bias::Forward) : p;
        }
        c = nc;
        p = np;
    }
    return end;
}

int EditControl::widestLine()
{
    // There are two levels of staleness: widestValid_ false means the kept widths cannot be used,
    // while widestCount_ at 0 means they are right but no line is as wide as widest_ any more.
    // Only the first needs the text measured again.
    if (!widestValid_) {
        // One pass over the text: every line's columns, kept for the edits that follow.
        lineWidths_.resize(text.lineCount());
        for (size_t line = 0; line < text.lineCount(); ++line)
            lineWidths_[line] = ColumnAfter(text, text.lineStart(line), text.lineEnd(line), 0);
        widestCount_ = 0;
        widestValid_ = true;
    }
    if (widestCount_ == 0) {
        // The widest lines were all edited narrower: the next widest, from the kept widths.
        widest_ = 0;
        // Widths 5, 9, 9 end with widest_ 9 and widestCount_ 2. Empty lines match the starting
        // value 0, so a text of empty lines still gets a count above zero and is not scanned
        // again.
        for (int w : lineWidths_) {
            if (w > widest_) {
                widest_ = w;
                widestCount_ = 0;
            }
            widestCount_ += w == widest_;
        }
    }
    return widest_;
}

// Must run after the text has changed and before the next change: text already has the new lines
// while lineWidths_ still describes the old ones, and the difference in their counts tells how
// many lines the edit replaced.
void EditControl::noteEdit(size_t from, size_t insertedEnd)
{
    // A line's drawing depends only on its own characters, so the lines from the one
    // holding `from` to the end of the insertion are all an edit can change in place.
    size_t first = text.lineOf(from), last = text.lineOf(insertedEnd);
    // With edits_ at 0 the range starts anew; otherwise it grows to cover this edit as well.
    editFirstLine_ = edits_ ? std::min(editFirstLine_, first) : first;
    editLastLine_ = edits_ ? std::max(editLastLine_, last) : last;
    ++edits_;
    if (!widestValid_)
        return;
    // The edited lines' widths replace those kept for the lines they were; those before and
    // after are as they were. Only these lines are measured.
    size_t oldLast = last + lineWidths_.size() - text.lineCount();
    auto dropped = [&](int w) { widestCount_ -= w == widest_; };
    auto added = [&](int w) {
        if (w > widest_) {
            widest_ = w;
            widestCount_ = 0;
        }
        widestCount_ += w == widest_;
    };
    for (size_t line = first; line <= oldLast; ++line)
        dropped(lineWidths_[line]);
    if (oldLast != last) {
        auto at = lineWidths_.begin() + std::ptrdiff_t(first);
        lineWidths_.erase(at, at + std::ptrdiff_t(oldLast + 1 - first));
        try {
            lineWidths_.insert(lineWidths_.begin() + std::ptrdiff_t(first), last + 1 - first, 0);
        } catch (const std::bad_alloc&) {
            widestValid_ = false;  // measured again when next needed; the edit stands
            return;
        }
    }
    // If the last of the widest lines shrank, widestCount_ stays at 0 here and widestLine() looks
    // for the next widest when asked.
    for (size_t line = first; line <= last; ++line) {
        lineWidths_[line] = ColumnAfter(text, text.lineStart(line), text.lineEnd(line), 0);
        added(lineWidths_[line]);
    }
}

size_t EditControl::maxTopLine() const
{
    return VerticalBar(layout(), topLine, text.lineCount()).maxPosition;
}

int EditControl::maxLeftColumn()
{
    return int(HorizontalBar(layout(), leftColumn, widestLine()).maxPosition);
}

void EditControl::scrollTo(size_t line, int column)
{
    // Both limits are found before either member is written. maxLeftColumn() may have to measure
    // the whole text and can run out of memory; the view then stays where it was.
    size_t top = std::min(line, maxTopLine());
    int left = std::clamp(column, 0, maxLeftColumn());
    topLine = top;
    leftColumn = left;
}

void EditControl::scrollBy(long lines, long columns)
{
    // The sum is made in signed long, since topLine is unsigned and scrolling up past the first
    // line would wrap. The column is limited even when columns is 0, so a view standing beyond the
    // scroll range comes back into it.
    long top = Clamp(long(topLine) + lines, 0, long(maxTopLine()));
    scrollTo(size_t(top), int(Clamp(long(leftColumn) + columns, 0, long(maxLeftColumn()))));
}

void EditControl::ensureCaretVisible()
{
    EditLayout l = layout();
    size_t rows = size_t(std::max(1, l.textHeight));
    int columns = std::max(1, l.textWidth);
    size_t line = text.lineOf(sel.caret);
    int column = columnOf(sel.caret);
    size_t top = std::min(topLine, maxTopLine());
    if (line < top)
        top = line;
    else if (line >= top + rows)
        top = line - rows + 1;
    // A caret that leaves the view sideways takes it half its width further, so that typing
    // on scrolls once in a while, not at every key. Past the end of the widest line the view
    // may stand that far beyond the scroll range.
    int step = columns / 2;
    // In a view of 80 columns at left 0, a caret reaching column 80 gives left = 80 - 80 + 1 + 40
    // = 41 and is drawn at column 39 of the view. The allowance of step keeps the next call from
    // pulling that back.
    int left = std::min(leftColumn, maxLeftColumn() + step);
    if (column < left)
        left = std::max(0, column - step);
    else if (column >= left + columns)
        left = column - columns + 1 + step;
    topLine = top;
    leftColumn = left;
}

// The caret's ordinary way to move: it ends the open undo step and brings the caret into view.
// wantColumn is left alone, so callers that move sideways must reset it themselves.
void EditControl::moveCaret(size_t pos, SelectMode mode)
{
    history.closeGroup();
    pendingHigh = 0;
    sel.caret = text.snap(pos, Bias::Backward);
    if (mode == SelectMode::Move)
        sel.anchor = sel.caret;
    ensureCaretVisible();
}

// A negative end means the end of the text, and larger values are cut to its size. The start
// becomes the anchor even when it lies after the end. The view does not scroll.
void EditControl::setSelection(long start, long end)
{
    history.closeGroup();
    pendingHigh = 0;
    wantColumn = -1;
    if (start < 0) {
        sel.anchor = sel.caret;  // a start of -1 removes the selection, the caret stays
    } else {
        size_t size = text.size();
        size_t e = end < 0 ? size : std::min(size_t(end), size);
        sel.anchor = text.snap(std::min(size_t(start), size), Bias::Backward);
        sel.caret = text.snap(e, Bias::Backward);
    }
}

bool EditControl::handleNavigationKey(UINT vk, uint8_t mods)
{
    SelectMode mode = (mods & ModShift) ? SelectMode::Extend : SelectMode::Move;
    bool ctrl = (mods & ModCtrl) != 0;
    // Without Shift, Left and Right first drop a selection by going to its near edge instead of
    // moving one character. With Ctrl they move by a word from the caret regardless.
    bool collapse = mode == SelectMode::Move && !sel.empty();
    size_t caret = sel.caret;
    size_t line = text.lineOf(caret);
    // wantColumn holds the column that vertical moves aim for, so a caret at column 30 that passes
    // through a 10-column line returns to 30 on the next long one. Moves along the line set it to
    // -1, and the next vertical move takes it from the caret again.
    auto vertical = [&](long delta) {
        if (!multiline())
            return;
        if (wantColumn < 0)
            wantColumn = columnOf(caret);
        long target = Clamp(long(line) + delta, 0, long(text.lineCount()) - 1);
        int column = wantColumn;
        moveCaret(positionAtColumn(size_t(target), column, Rounding::Down), mode);
        wantColumn = column;
    };
    switch (vk) {
    case VK_LEFT:
        wantColumn = -1;
        if (ctrl)
            moveCaret(text.wordLeft(caret), mode);
        else
            moveCaret(collapse ? sel.start() : text.prev(caret), mode);
        return true;
    case VK_RIGHT:
        wantColumn = -1;
        if (ctrl)
            moveCaret(text.wordRight(caret), mode);
        else
            moveCaret(collapse ? sel.end() : text.next(caret), mode);
        return true;
    case VK_UP:
        vertical(-1);
        return true;
    case VK_DOWN:
        vertical(1);
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multiline())
            return true;
        // The scroll comes first, so that moveCaret finds the caret's new line already in view
        // where the range allowed the full page. `line` was read before it and scrolling does not
        // change the caret.
        long page = layout().page();
        if (vk == VK_PRIOR)
            page = -page;
        // The view moves by a page and the caret with it, keeping its place on screen.
        scrollBy(page, 0);
        vertical(page);
        return true;
    }
    case VK_HOME:
        wantColumn = -1;
        moveCaret(ctrl ? 0 : text.lineStart(line), mode);
        return true;
    case VK_END:
        wantColumn = -1;
        moveCaret(ctrl ? text.size() : text.lineEnd(line), mode);
        return true;
    default:
        return false;
    }
}

// Scrolls the view only; the caret and the selection stay, even if they leave the view. position
// counts for the two thumb codes alone.
void EditControl::verticalScroll(int code, int position)
{
    long page = layout().page();
    switch (code) {
    case SB_LINEUP:
        scrollBy(-1, 0);
        break;
    case SB_LINEDOWN:
        scrollBy(1, 0);
        break;
    case SB_PAGEUP:
        scrollBy(-page, 0);
        break;
    case SB_PAGEDOWN:
        scrollBy(page, 0);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        scrollTo(size_t(std::max(0, position)), leftColumn);
        break;
    case SB_TOP:
        scrollTo(0, leftColumn);
        break;
    case SB_BOTTOM:
        scrollTo(maxTopLine(), leftColumn);
        break;
    default:
        break;
    }
}

void EditControl::horizontalScroll(int code, int position)
{
    long page = std::max(1, layout().textWidth);
    switch (code) {
    case SB_LINELEFT:
        scrollBy(0, -1);
        break;
    case SB_LINERIGHT:
        scrollBy(0, 1);
        break;
    case SB_PAGELEFT:
        scrollBy(0, -page);
        break;
    case SB_PAGERIGHT:
        scrollBy(0, page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        scrollTo(topLine, std::max(0, position));
        break;
    // SB_TOP and SB_BOTTOM have the same values as SB_LEFT and SB_RIGHT, so these cases are the
    // two ends of a line here.
    case SB_TOP:
        scrollTo(topLine, 0);
        break;
    case SB_BOTTOM:
        scrollTo(topLine, maxLeftColumn());
        break;
    default:
        break;
    }
}

void EditControl::wheel(int delta, Axis axis)
{
    // The division drops part notches: a delta of 300 scrolls two notches' worth. A delta smaller
    // than one notch, such as 40, still counts as a full one in its direction.
    long notches = delta / WHEEL_DELTA;
    if (notches == 0)
        notches = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    // Wheel up shows earlier lines; a right tilt shows later columns.
    if (axis == Axis::Horizontal)
        scrollBy(0, notches * kWheelColumns);
    else
        scrollBy(-notches * kWheelLines, 0);
}

void EditControl::buttonDown(int x, int y, WPARAM flags, Clicks clicks)
{
    EditLayout l = layout();
    // The bars are tested before the text. The corner cell where both would meet belongs to
    // neither and is turned away by the bounds check below.
    if (l.verticalBar && x == width - 1 && y < l.textHeight) {
        barButtonDown(VerticalBar(l, topLine, text.lineCount()), y);
        return;
    }
    if (l.horizontalBar && y == height - 1 && x < l.textWidth) {
        barButtonDown(HorizontalBar(l, leftColumn, widestLine()), x);
        return;
    }
    if (x < 0 || y < 0 || x >= l.textWidth || y >= l.textHeight)
        return;
    size_t line = std::min(topLine + size_t(y), text.lineCount() - 1);
    size_t pos = positionAtColumn(line, leftColumn + x, Rounding::Nearest);
    wantColumn = -1;
    if (clicks == Clicks::Double) {
        auto [a, b] = text.wordAt(pos);
        // The first call drops the old selection and sets the anchor at the word's start, the
        // second takes the caret to its end. No drag begins, so the selection is offered here
        // rather than in buttonUp().
        moveCaret(a, SelectMode::Move);
        moveCaret(b, SelectMode::Extend);
        offerSelection();
        return;
    }
    moveCaret(pos, (flags & MK_SHIFT) ? SelectMode::Extend : SelectMode::Move);
    drag = DragMode::Text;
    SetCapture(hwnd);
}

void EditControl::barButtonDown(const ScrollBar& bar, int along)
{
    bool vertical = bar.axis == Axis::Vertical;
    BarHit hit = bar.hitAt(along);
    switch (hit.part) {
    case BarPart::None:
        return;
    case BarPart::LineBack:
        vertical ? verticalScroll(SB_LINEUP, 0) : horizontalScroll(SB_LINELEFT, 0);
        return;
    case BarPart::LineForward:
        vertical ? verticalScroll(SB_LINEDOWN, 0) : horizontalScroll(SB_LINERIGHT, 0);
        return;
    case BarPart::PageBack:
        vertical ? verticalScroll(SB_PAGEUP, 0) : horizontalScroll(SB_PAGELEFT, 0);
        return;
    case BarPart::PageForward:
        vertical ? verticalScroll(SB_PAGEDOWN, 0) : horizontalScroll(SB_PAGERIGHT, 0);
        return;
    case BarPart::Thumb:
        // Remembers which cell of the thumb was pressed, so the thumb does not jump under the
        // pointer. Pressed at track cell 6 with its start at 4, the grab is 2; moving to cell 9
        // then asks for a thumb starting at 7.
        thumbGrab = hit.trackCell - bar.thumb().start;
        drag = vertical ? DragMode::VerticalThumb : DragMode::HorizontalThumb;
        SetCapture(hwnd);
        return;
    }
}

void EditControl::mouseMove(int x, int y)
{
    EditLayout l = layout();
    switch (drag) {
    case DragMode::None:
        return;
    case DragMode::Text: {
        // Beyond an edge the view scrolls a step on each movement.
        long lines = y < 0 ? -1 : y >= l.textHeight ? 1 : 0;
        long columns = x < 0 ? -1 : x >= l.textWidth ? 1 : 0;
        if (lines || columns)
            scrollBy(lines, columns);
        int row = std::clamp(y, 0, std::max(0, l.textHeight - 1));
        int col = std::clamp(x, 0, std::max(0, l.textWidth - 1));
        size_t line = std::min(topLine + size_t(row), text.lineCount() - 1);
        history.closeGroup();
        // The caret is set directly, not through moveCaret, whose ensureCaretVisible could shift
        // the view by half its width. The anchor stays where the press put it.
        sel.caret = positionAtColumn(line, leftColumn + col, Rounding::Nearest);
        wantColumn = -1;
        return;
    }
    case DragMode::VerticalThumb: {
        // The bar is built anew from the present layout and line count on each movement. When it
        // has no position to give for the thumb, the view stays.
        ScrollBar bar = VerticalBar(l, topLine, text.lineCount());
        if (auto pos = bar.positionForThumbAt(bar.trackCellAt(y) - thumbGrab))
            scrollTo(*pos, leftColumn);
        return;
    }
    case DragMode::HorizontalThumb: {
        ScrollBar bar = HorizontalBar(l, leftColumn, widestLine());
        if (auto pos = bar.positionForThumbAt(bar.trackCellAt(x) - thumbGrab))
            scrollTo(topLine, int(*pos));
        return;
    }
    }
}

void EditControl::buttonUp()
{
    if (drag == DragMode::None)
        return;
    if (drag == DragMode::Text)
        offerSelection();
    // The drag ends before the capture is released, so code that runs because of the release finds
    // none in progress. Capture that has passed to another window is left alone.
    drag = DragMode::None;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// An empty selection offers nothing, so a plain click does not replace what was offered before.
void EditControl::offerSelection()
{
    Display* display = CurrentDisplay();
    if (display && !sel.empty())
        display->offerSelection(text.view(sel.start(), sel.end()));
}

void EditControl::middleClick(int x, int y)
{
    // Where a middle click pastes the desktop's selection (a window), the text goes in at the
    // pointer; in a terminal a middle click moves nothing.
    Display* display = CurrentDisplay();
    EditLayout l = layout();
    if (!display || !display->hasHostClipboard() || x < 0 || y < 0 || x >= l.textWidth || y >= l.textHeight)
        return;
    // A click below the last line counts as one on the last line. Only the caret is placed here;
    // no text is inserted.
    size_t line = std::min(topLine + size_t(y), text.lineCount() - 1);
    wantColumn = -1;
    moveCaret(positionAtColumn(line, leftColumn + x, Rounding::Nearest), SelectMode::Move);
}

}  // namespace platform
