// Frame differences to terminal output (see frame_encoder.h).
#include "terminal/frame_encoder.h"

#include <algorithm>
#include <charconv>

#include "text/glyphs.h"
#include "text/unicode.h"

namespace platform {
namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
// A frame this short goes out in one write and reaches the terminal in one read.
constexpr size_t kUnwrappedFrameBytes = 128;

void AppendNumber(std::string& out, int n)
{
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, result.ptr);
}

int Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5; }

// ESC [ n X, with n left out when it is 1 (the default of every move used here).
int MoveLength(int n) { return 3 + (n != 1 ? Digits(n) : 0); }
void AppendMove(std::string& out, int n, char final)
{
    out += "\x1b[";
    if (n != 1)
        AppendNumber(out, n);
    out += final;
}

// ESC [ column G, the column alone, for a cursor whose row is known.
int ColumnLength(int x) { return MoveLength(x + 1); }

// ESC [ row ; column H, leaving out what is 1.
int PositionLength(int x, int y)
{
    if (x == 0 && y == 0)
        return 3;
    return 3 + Digits(y + 1) + (x != 0 ? 1 + Digits(x + 1) : 0);
}
void AppendPosition(std::string& out, int x, int y)
{
    out += "\x1b[";
    if (y != 0 || x != 0)
        AppendNumber(out, y + 1);
    if (x != 0) {
        out += ';';
        AppendNumber(out, x + 1);
    }
    out += 'H';
}

// SGR parameters for colour c (see Style): 30..37 and 90..97 for the foreground, 40..47 and
// 100..107 for the background.
int ColourParam(uint8_t c, int base)
{
    int index = (c - 1) & 15;
    return index < 8 ? base + index : base + 60 + index - 8;
}

void AppendStyleParams(std::string& params, Style style)
{
    auto add = [&](int n) {
        if (!params.empty())
            params += ';';
        AppendNumber(params, n);
    };
    if (Has(style.attr, Attr::Bold))
        add(1);
    if (Has(style.attr, Attr::Dim))
        add(2);
    if (Has(style.attr, Attr::Italic))
        add(3);
    if (Has(style.attr, Attr::Underline))
        add(4);
    if (Has(style.attr, Attr::Reverse))
        add(7);
    if (style.fg)
        add(ColourParam(style.fg, 30));
    if (style.bg)
        add(ColourParam(style.bg, 40));
}

// The SGR parameters that change `from` into `to` without a reset.
std::string StyleChange(Style from, Style to)
{
    std::string params;
    auto add = [&](int n) {
        if (!params.empty())
            params += ';';
        AppendNumber(params, n);
    };
    auto lost = [&](Attr a) { return Has(from.attr, a) && !Has(to.attr, a); };
    auto gained = [&](Attr a) { return !Has(from.attr, a) && Has(to.attr, a); };
    // Bold and dim share their "off" (22), which turns off both.
    if (lost(Attr::Bold) || lost(Attr::Dim)) {
        add(22);
        if (Has(to.attr, Attr::Bold))
            add(1);
        if (Has(to.attr, Attr::Dim))
            add(2);
    } else {
        if (gained(Attr::Bold))
            add(1);
        if (gained(Attr::Dim))
            add(2);
    }
    if (lost(Attr::Italic))
        add(23);
    if (gained(Attr::Italic))
        add(3);
    if (lost(Attr::Underline))
        add(24);
    if (gained(Attr::Underline))
        add(4);
    if (lost(Attr::Reverse))
        add(27);
    if (gained(Attr::Reverse))
        add(7);
    if (from.fg != to.fg)
        add(to.fg ? ColourParam(to.fg, 30) : 39);
    if (from.bg != to.bg)
        add(to.bg ? ColourParam(to.bg, 40) : 49);
    return params;
}

bool PlainAscii(const Cell& c) { return c.width == 1 && c.ch >= 0x20 && c.ch < 0x7F && c.marks[0] == 0; }

// Whether cells [from, to) of row y are plain ASCII in `style`: written again, they are a
// move that changes nothing.
bool PlainRun(const CellScreen& frame, int from, int to, int y, Style style)
{
    for (int i = from; i < to; ++i) {
        const Cell& c = frame.at(i, y);
        if (!PlainAscii(c) || !(c.style == style))
            return false;
    }
    return true;
}

bool AnyCodePointDisputed(const Cell& c)
{
    if (WidthDisputed(c.ch))
        return true;
    for (char32_t mark : c.marks)
        if (mark && WidthDisputed(mark))
            return true;
    return false;
}

// Whether a terminal may draw the cell at another width than the frame gives it, or join it
// with the cell before (see WidthDisputed). Plain text is told apart by the first test.
inline bool Disputed(const Cell& c)
{
    static_assert(Cell::kMaxMarks == 2);
    return (c.ch | c.marks[0] | c.marks[1]) >= 0xA1 && AnyCodePointDisputed(c);
}

void AppendMarks(std::string& out, const Cell& c)
{
    for (char32_t mark : c.marks)
        if (mark && GlyphOf(mark).kind == GlyphKind::Combining)
            AppendUtf8(out, mark);
}

bool AnyDisputed(const Cell* row, int from, int to)
{
    for (int x = from; x < to; ++x)
        if (Disputed(row[x]))
            return true;
    return false;
}

bool AnyWide(const Cell* row, int w)
{
    for (int x = 0; x < w; ++x)
        if (row[x].width != 1)
            return true;
    return false;
}

// What inserting, deleting and erasing leave behind, with default attributes set first.
const Cell kBlankCell{};

// Moving text sideways costs a cursor move and a sequence: worth it only when it saves more
// cells than that.
constexpr int kShiftCost = 8;
// Cells that must match on both sides before a shift is considered: text that merely
// repeats a letter is not a shift.
constexpr int kShiftProbe = 4;
// Shifts tried each way: the smallest that line up; content that repeats (a scroll bar's
// track, a run of blanks) lines up at every shift and is not worth trying them all.
constexpr int kShiftCandidates = 4;
// Erasing to the end of a row pays when more blanks than this differ.
constexpr int kEraseMin = 4;
// Erasing blanks inside a row (ECH, with a move past them after it) pays when the run of
// blanks is longer than this.
constexpr int kEraseRunMin = 10;
// Moving rows up or down costs a scroll region set and reset, a cursor move and the line
// feeds: worth it only when it saves more cells than that. Fewer rows than this are not
// worth looking at.
constexpr int kScrollCost = 16;
// Cells written over in insert mode, then deleted after them, at the most: beyond this a
// move out of insert mode costs less.
constexpr int kInsertOverwriteMax = 4;
// Saving the cursor (ESC 7) where it passes the caret and restoring it (ESC 8) at the end.
constexpr int kSaveRestoreCost = 4;
constexpr int kScrollMinRows = 3;
// Rows of a band looked up among the rows shown, and the shifts then counted cell by cell,
// at the most.
constexpr int kScrollProbes = 8;
constexpr int kScrollCandidates = 4;

// Cells of want[from, to) that differ from have[from + offset, to + offset), counted up to
// `limit`.
int Differences(const Cell* want, const Cell* have, int from, int to, int offset, int limit)
{
    int n = 0;
    for (int x = from; x < to && n < limit; ++x)
        n += !(want[x] == have[x + offset]);
    return n;
}

int NonBlank(const Cell* want, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        n += !(want[x] == kBlankCell);
    return n;
}

// Whether want[from + k] == have[from + k + offset] for the first few cells.
bool Probe(const Cell* want, const Cell* have, int from, int to, int offset)
{
    int end = std::min(to, from + kShiftProbe);
    for (int x = from; x < end; ++x)
        if (!(want[x] == have[x + offset]))
            return false;
    return true;
}

}  // namespace

void FrameEncoder::encode(const CellScreen& frame, std::string& out)
{
    std::string& body = body_;
    body.clear();
    // The compositor's list of changed rows holds against the frame composed just before.
    bool followsShown = valid_ && frame.serial != 0 && frame.serial == shownSerial_ + 1;
    shownSerial_ = frame.serial;
    screenCleared_ = false;
    caretTarget_.reset();
    if (frame.caret.visible && frame.contains(frame.caret.x, frame.caret.y))
        caretTarget_ = frame.caret;
    caretMark_.reset();
    if (!valid_ || shown_.width() != frame.width() || shown_.height() != frame.height()) {
        // The model first: should there be no room for it, nothing else has changed.
        shown_.resize(frame.width(), frame.height());
        disputedRows_.assign(size_t(frame.height()), 0);
        followsShown = false;
        screenCleared_ = true;  // nothing on it to move sideways
        // Start from a known state: default attributes, a cleared screen, the cursor home.
        body += "\x1b[0m\x1b[H\x1b[2J";
        if (insertMode_ != 0)
            body += "\x1b[4l";
        insertMode_ = 0;
        sgr_ = Style{};
        sgrKnown_ = true;
        cursor_ = Cursor{0, 0, true};
        valid_ = true;
    }
    int rowsSent = 0;
    auto draw = [&](int y) {
        size_t before = body.size();
        drawRow(frame, y, body);
        rowsSent += body.size() != before;
    };
    if (followsShown) {
        for (const RowRange& rows : frame.changedRows) {
            int top = std::max(rows.top, 0), bottom = std::min(rows.bottom, frame.height());
            // Only rows the compositor changed may move: the others are not compared again.
            // (A frame compared whole, after a lost terminal or a skipped frame, is rare
            // enough to be drawn without looking for moved rows.)
            if (!screenCleared_ && bottom - top >= kScrollMinRows && scrollBand(frame, top, bottom, body))
                rowsSent += 2;
            for (int y = top; y < bottom; ++y)
                draw(y);
        }
    } else {
        for (int y = 0; y < frame.height(); ++y)
            draw(y);
    }
    placeCaret(frame.caret, frame, body);
    shown_.caret = frame.caret;
    if (body.empty())
        return;
    // Synchronized output keeps the terminal from showing a frame half drawn. Only a frame
    // over several rows that the terminal may take in more than one read can be seen so: a
    // change within one row (a typed letter), or a few cells over a few rows (a letter and
    // the scroll bar's thumb), goes out as it is, sixteen bytes shorter.
    if (!screenCleared_ && (rowsSent <= 1 || body.size() <= kUnwrappedFrameBytes)) {
        out += body;
        return;
    }
    out.reserve(out.size() + body.size() + kSyncBegin.size() + kSyncEnd.size());
    out += kSyncBegin;
    out += body;
    out += kSyncEnd;
}

bool FrameEncoder::scrollBand(const CellScreen& frame, int top, int bottom, std::string& out)
{
    int w = frame.width();
    int rows = bottom - top;
    auto want = [&](int i) { return &frame.at(0, top + i); };
    auto have = [&](int i) { return &shown_.at(0, top + i); };
    // Where rows of the frame were shown before: a few of them, spread over the band, looked
    // up among the rows shown give the shifts worth counting (rows that differ mostly do so
    // in their first cells, so this costs little when nothing moved). The last column is
    // left out, as a scroll bar there stays while the rows move; blank rows are found
    // anywhere and tell nothing.
    int matchWidth = w > 1 ? w - 1 : w;
    int shifts[kScrollCandidates];
    int candidates = 0;
    for (int p = 0; p < kScrollProbes && candidates < kScrollCandidates; ++p) {
        int probe = (2 * p + 1) * rows / (2 * kScrollProbes);
        if (NonBlank(want(probe), 0, matchWidth) == 0)
            continue;
        for (int j = 0; j < rows && candidates < kScrollCandidates; ++j) {
            int s = j - probe;
            if (s != 0 && std::find(shifts, shifts + candidates, s) == shifts + candidates &&
                Differences(want(probe), have(j), 0, matchWidth, 0, 1) == 0)
                shifts[candidates++] = s;
        }
    }
    if (candidates == 0)
        return false;
    // The shift that saves the most cells, counted cell by cell.
    int without = 0;
    for (int i = 0; i < rows; ++i)
        without += Differences(want(i), have(i), 0, w, 0, w);
    int shift = 0, with = without;
    for (int c = 0; c < candidates; ++c) {
        int cost = 0;
        for (int i = 0; i < rows && cost < with; ++i) {
            int from = i + shifts[c];
            cost += (from >= 0 && from < rows) ? Differences(want(i), have(from), 0, w, 0, w) : NonBlank(want(i), 0, w);
        }
        if (cost < with) {
            with = cost;
            shift = shifts[c];
        }
    }
    if (shift == 0 || without - with <= kScrollCost)
        return false;

    // Lines brought in are blank with the attributes in force: the defaults.
    setStyle(Style{}, out);
    out += "\x1b[";
    AppendNumber(out, top + 1);
    out += ';';
    AppendNumber(out, bottom);
    out += 'r';  // the scroll region; this also homes the cursor
    cursor_ = Cursor{0, 0, true};
    if (shift > 0) {
        moveTo(frame, 0, bottom - 1, out);
        out.append(size_t(shift), '\n');  // at the region's bottom, each scrolls it up a line
    } else {
        moveTo(frame, 0, top, out);
        for (int n = 0; n < -shift; ++n)
            out += "\x1bM";  // reverse index at its top scrolls it down
    }
    out += "\x1b[r";
    cursor_ = Cursor{0, 0, true};

    // What the terminal shows now.
    auto disputed = disputedRows_.begin() + top;
    if (shift > 0) {
        for (int i = 0; i + shift < rows; ++i) {
            std::copy(have(i + shift), have(i + shift) + w, have(i));
            disputed[i] = disputed[i + shift];
        }
        for (int i = std::max(0, rows - shift); i < rows; ++i) {
            std::fill(have(i), have(i) + w, kBlankCell);
            disputed[i] = 0;
        }
    } else {
        for (int i = rows - 1; i + shift >= 0; --i) {
            std::copy(have(i + shift), have(i + shift) + w, have(i));
            disputed[i] = disputed[i + shift];
        }
        for (int i = 0; i < std::min(rows, -shift); ++i) {
            std::fill(have(i), have(i) + w, kBlankCell);
            disputed[i] = 0;
        }
    }
    return true;
}

void FrameEncoder::drawRow(const CellScreen& frame, int y, std::string& out)
{
    int w = frame.width();
    const Cell* want = &frame.at(0, y);
    Cell* have = &shown_.at(0, y);
    int first = 0;
    while (first < w && want[first] == have[first])
        ++first;
    if (first == w)
        return;
    int last = w - 1;
    while (want[last] == have[last])
        --last;
    // A row that holds a disputed cell, before or now, is drawn as on a cleared screen: what
    // the terminal made of its cells, at whatever widths, cannot be known, and drawn whole it
    // shows what a full redraw would. The cells outside [first, last] are the ones shown.
    if (disputedRows_[size_t(y)] || AnyDisputed(want, first, last + 1)) {
        disputedRows_[size_t(y)] = AnyDisputed(want, 0, w);
        // Cells written in insert mode move the rest of the row by the width the terminal
        // gives them, which for these is not known.
        setInsertMode(false, out);
        if (!screenCleared_) {
            moveTo(frame, 0, y, out);
            setStyle(Style{}, out);
            out += "\x1b[K";
            std::fill(have, have + w, kBlankCell);
        }
        first = 0;
        last = w - 1;
    } else if (!screenCleared_ && last - first + 1 > kShiftCost && shiftRow(frame, y, first, last - first + 1, out)) {
        // Text that moved sideways shows as a long stretch of changes.
        last = w - 1;
        while (last > first && want[last] == have[last])
            --last;
    }
    // Blanks from here to the end of the row can be erased in one go.
    int blankFrom = w;
    while (blankFrom > first && want[blankFrom - 1] == kBlankCell)
        --blankFrom;
    for (int x = first; x <= last;) {
        const Cell& c = want[x];
        // A wide character takes its cell and the continuation after it; one without a
        // continuation cell (at the right edge, or in a malformed frame) is drawn as a space.
        int span = (c.width == 2 && x + 1 < w && want[x + 1].width == 0) ? 2 : 1;
        bool changed = !(c == have[x]) || (span == 2 && !(want[x + 1] == have[x + 1]));
        if (changed && x >= blankFrom && Differences(want, have, x, w, 0, kEraseMin + 1) > kEraseMin) {
            moveTo(frame, x, y, out);
            setStyle(Style{}, out);
            out += "\x1b[K";
            std::fill(have + x, have + w, kBlankCell);
            return;
        }
        if (changed && c == kBlankCell) {
            // The run of blanks up to its last changed cell: blanks after that are shown already.
            int run = 1, end = 1;
            while (x + run < blankFrom && want[x + run] == kBlankCell) {
                ++run;
                if (!(have[x + run - 1] == kBlankCell))
                    end = run;
            }
            run = end;
            if (run > kEraseRunMin) {
                // Blanks before a cell that stays (the scroll bar): erased without a move.
                moveTo(frame, x, y, out);
                setStyle(Style{}, out);
                AppendMove(out, run, 'X');
                std::fill(have + x, have + x + run, kBlankCell);
                x += run;
                continue;
            }
        }
        if (changed && insertMode_ == 1 && x < w - 1) {
            // Insert mode is left on for the next typed letter; a few cells written over in it
            // are inserted and the cells they pushed deleted again, where blanks at the end of
            // the row make that exact (a scroll bar's track before its corner). Where the rest
            // of the row is what is shown, one cell to the right, the cell alone moves it there.
            if (c.width == 1 && !AnyWide(have + x, w - x) && Differences(want, have, x + 1, w, -1, 1) == 0) {
                moveTo(frame, x, y, out);
                writeCell(frame, x, y, 1, out);
                std::copy_backward(have + x, have + w - 1, have + w);
                have[x] = c;
                ++x;
                continue;
            }
            int run = overwritableRun(want, have, x, w);
            if (run > 0) {
                moveTo(frame, x, y, out);
                for (int i = 0; i < run; ++i) {
                    writeCell(frame, x + i, y, 1, out);
                    have[x + i] = want[x + i];
                }
                AppendMove(out, std::min(run, w - x - run), 'P');
                x += run;
                continue;
            }
            setInsertMode(false, out);
        }
        if (changed) {
            moveTo(frame, x, y, out);
            writeCell(frame, x, y, span, out);
            have[x] = c;
            if (span == 2)
                have[x + 1] = want[x + 1];
        }
        x += span;
    }
}

bool FrameEncoder::shiftRow(const CellScreen& frame, int y, int first, int span, std::string& out)
{
    int w = frame.width();
    const Cell* want = &frame.at(0, y);
    Cell* have = &shown_.at(0, y);
    // Terminals move the halves of a wide character apart, or drop it, at a shift: rows
    // holding one, before or after, are written instead.
    if (w - first < 2 || AnyWide(have, w) || AnyWide(want, w))
        return false;
    // Writing the stretch as it is costs at most a cell each.
    int best = span - kShiftCost;
    int bestShift = 0;  // > 0: insert that many cells at `first`; < 0: delete
    int inserts = 0, deletes = 0;
    // A shift by n costs about n cells (written in, or blanks coming in): past the best
    // found so far nothing better is likely.
    for (int n = 1; n < w - first && n < best && (inserts < kShiftCandidates || deletes < kShiftCandidates); ++n) {
        // Inserted: the terminal's cells from `first` move n to the right.
        if (inserts < kShiftCandidates && Probe(want, have, first + n, w, -n)) {
            ++inserts;
            int cost = n + Differences(want, have, first + n, w, -n, best - n);
            if (cost < best) {
                best = cost;
                bestShift = n;
            }
        }
        // Deleted: the cells from first + n move to `first`, blanks come in at the right.
        if (deletes < kShiftCandidates && Probe(want, have, first, w - n, n)) {
            ++deletes;
            int cost = Differences(want, have, first, w - n, n, best);
            if (cost < best)
                cost += NonBlank(want, w - n, w);
            if (cost < best) {
                best = cost;
                bestShift = -n;
            }
        }
    }
    if (bestShift == 0)
        return false;
    if (bestShift > 0) {
        // Inserted by writing the new cells in insert mode, which stays on: the next letter
        // typed where the cursor stands costs that letter alone.
        moveTo(frame, first, y, out);
        setInsertMode(true, out);
        for (int x = first; x < first + bestShift; ++x)
            writeCell(frame, x, y, 1, out);
        std::copy_backward(have + first, have + w - bestShift, have + w);
        std::copy(want + first, want + first + bestShift, have + first);
        return true;
    }
    moveTo(frame, first, y, out);
    setStyle(Style{}, out);  // so that the cells coming in are plain blanks
    int n = -bestShift;
    Cell last = have[w - 1];
    AppendMove(out, n, 'P');
    std::copy(have + first + n, have + w, have + first);
    std::fill(have + w - n, have + w, kBlankCell);
    // A scroll bar in the last column came along with the text: blanks inserted before it
    // take it back (the view scrolled sideways past the ends of its lines).
    int from = w - 1 - n;
    if (from > first && want[w - 1] == last && !(last == kBlankCell) && NonBlank(want, from, w - 1) == 0) {
        moveTo(frame, from, y, out);
        AppendMove(out, n, '@');
        std::fill(have + from, have + w - 1, kBlankCell);
        have[w - 1] = last;
    }
    return true;
}

int FrameEncoder::overwritableRun(const Cell* want, const Cell* have, int x, int w) const
{
    // Cells written in insert mode push the row right; deleting as many after them pulls it
    // back with blanks coming in at the end, which is exact where blanks were there.
    int run = 0;
    while (x + run < w - 1 && run < kInsertOverwriteMax && !(want[x + run] == have[x + run]) &&
           want[x + run].width == 1 && have[x + run].width == 1)
        ++run;
    if (run == 0 || !(want[x + run - 1].style == Style{}) || AnyWide(have + x, w - x))
        return 0;
    for (int i = std::max(w - run, x + run); i < w; ++i)
        if (!(have[i] == kBlankCell))
            return 0;
    return run;
}

void FrameEncoder::setInsertMode(bool on, std::string& out)
{
    if (insertMode_ == int(on))
        return;
    out += on ? "\x1b[4h" : "\x1b[4l";
    insertMode_ = int(on);
}

void FrameEncoder::writeCell(const CellScreen& frame, int x, int y, int span, std::string& out)
{
    const Cell& c = frame.at(x, y);
    setStyle(c.style, out);
    char32_t cp = c.ch == 0 ? U' ' : c.ch;
    bool disputed = false;
    if (span == 1 && c.width != 1) {
        out += ' ';
    } else if (cp >= 0x20 && cp < 0x7F && span == 1) {
        out += char(cp);
        if (charset_ == Charset::Utf8 && (c.marks[0] | c.marks[1])) {
            AppendMarks(out, c);
            disputed = Disputed(c);
        }
    } else {
        disputed = charset_ == Charset::Utf8 && Disputed(c);
        // Anything the terminal might not draw as exactly `span` cells, or might act on,
        // is replaced: this is the last guard between content and the terminal.
        bool drawable = false;
        if (charset_ == Charset::Utf8 && cp >= 0xA0) {
            Glyph g = GlyphOf(cp);
            drawable = g.kind == GlyphKind::Normal && g.width == span;
        }
        if (drawable) {
            AppendUtf8(out, cp);
            AppendMarks(out, c);
        } else {
            out.append(size_t(span), '?');
        }
    }
    cursor_.x = x + span;
    // After the last column the terminal's cursor depends on its wrap handling, and after a
    // disputed cell on its width tables: its column is not known, so the next cell is placed
    // absolutely and one such cell never moves the rest of its row. Auto-wrap is off, so the
    // row still is.
    if (cursor_.x >= frame.width() || disputed) {
        cursor_.known = false;
        cursor_.rowKnown = true;
    }
    noteCaretReached(out);
}

void FrameEncoder::noteCaretReached(const std::string& out)
{
    if (cursor_.known && caretTarget_ && cursor_.x == caretTarget_->x && cursor_.y == caretTarget_->y)
        caretMark_ = CaretMark{out.size(), sgr_, sgrKnown_};
}

FrameEncoder::Move FrameEncoder::planMove(const CellScreen& frame, int x, int y) const
{
    // The shortest way there, measured before anything is written.
    Move move{Move::How::Position, PositionLength(x, y)};
    int dx = x - cursor_.x;
    int dy = y - cursor_.y;
    auto consider = [&](Move::How h, int c) {
        if (c < move.cost)
            move = Move{h, c};
    };
    if ((cursor_.known || cursor_.rowKnown) && dy == 0) {
        consider(Move::How::Column, ColumnLength(x));
        if (x == 0)
            consider(Move::How::Return, 1);
    }
    // A carriage return finds the first column from anywhere in a known row; a few cells
    // after it that are shown already can be written again to reach one past them.
    if ((cursor_.known || cursor_.rowKnown) && dy > 0) {
        int down = (cursor_.known && cursor_.x == 0 ? 0 : 1) + (dy == 1 ? 1 : MoveLength(dy));
        if (x == 0)
            consider(Move::How::ReturnDown, down);
        else if (x <= 4 && insertMode_ == 0 && sgrKnown_ && down + x < move.cost && PlainRun(frame, 0, x, y, sgr_))
            move = Move{Move::How::ReturnDownRewrite, down + x};
    }
    if (cursor_.known) {
        if (dy == 0) {
            if (dx > 0) {
                consider(Move::How::Right, MoveLength(dx));
                // Rewriting a few unchanged cells can be shorter than a move.
                if (dx <= 4 && sgrKnown_ && insertMode_ == 0 && dx <= move.cost && PlainRun(frame, cursor_.x, x, y, sgr_))
                    move = Move{Move::How::Rewrite, dx};
            } else if (x == 0) {
                consider(Move::How::Return, 1);
            } else {
                consider(Move::How::Left, MoveLength(-dx));
            }
        } else if (dx == 0) {
            if (dy == 1)
                consider(Move::How::LineFeed, 1);
            else if (dy > 0)
                consider(Move::How::Down, MoveLength(dy));
            else
                consider(Move::How::Up, MoveLength(-dy));
        }
    }
    return move;
}

void FrameEncoder::moveTo(const CellScreen& frame, int x, int y, std::string& out)
{
    if (cursor_.known && cursor_.x == x && cursor_.y == y)
        return;
    int dx = x - cursor_.x;
    int dy = y - cursor_.y;
    switch (planMove(frame, x, y).how) {
    case Move::How::Position: AppendPosition(out, x, y); break;
    case Move::How::Column: AppendMove(out, x + 1, 'G'); break;
    case Move::How::Right: AppendMove(out, dx, 'C'); break;
    case Move::How::Rewrite:
        for (int i = cursor_.x; i < x; ++i)
            out += char(frame.at(i, y).ch);
        break;
    case Move::How::Return: out += '\r'; break;
    case Move::How::Left: AppendMove(out, -dx, 'D'); break;
    case Move::How::LineFeed: out += '\n'; break;
    case Move::How::Down: AppendMove(out, dy, 'B'); break;
    case Move::How::Up: AppendMove(out, -dy, 'A'); break;
    case Move::How::ReturnDown:
    case Move::How::ReturnDownRewrite:
        if (!(cursor_.known && cursor_.x == 0))
            out += '\r';
        if (dy == 1)
            out += '\n';
        else
            AppendMove(out, dy, 'B');
        for (int i = 0; i < x; ++i)
            out += char(frame.at(i, y).ch);
        break;
    }
    cursor_ = Cursor{x, y, true};
    noteCaretReached(out);
}

void FrameEncoder::setStyle(Style style, std::string& out)
{
    style.attr = Without(style.attr, Attr::Bar);  // a window's mark, nothing a terminal shows
    if (sgrKnown_ && style == sgr_)
        return;
    std::string reset = "0";
    {
        std::string params;
        AppendStyleParams(params, style);
        if (!params.empty())
            reset += ";" + params;
    }
    std::string params = reset;
    if (sgrKnown_) {
        std::string change = StyleChange(sgr_, style);
        if (change.size() < params.size())
            params = std::move(change);
    }
    out += "\x1b[";
    out += params;
    out += 'm';
    sgr_ = style;
    sgrKnown_ = true;
}

void FrameEncoder::placeCaret(const CaretPos& caret, const CellScreen& frame, std::string& out)
{
    if (caret.visible && frame.contains(caret.x, caret.y)) {
        bool there = cursor_.known && cursor_.x == caret.x && cursor_.y == caret.y;
        if (!there && caretMark_ && planMove(frame, caret.x, caret.y).cost > kSaveRestoreCost) {
            // The cursor stood on the caret earlier in this frame (just after a typed letter):
            // saved there (DECSC) and restored now (DECRC), it comes back in four bytes, with
            // the attributes it had then.
            out.insert(caretMark_->offset, "\x1b" "7");
            out += "\x1b" "8";
            cursor_ = Cursor{caret.x, caret.y, true};
            sgr_ = caretMark_->sgr;
            sgrKnown_ = caretMark_->sgrKnown;
        } else {
            moveTo(frame, caret.x, caret.y, out);
        }
        if (cursorShown_ != 1)
            out += "\x1b[?25h";
        cursorShown_ = 1;
    } else {
        if (cursorShown_ != 0)
            out += "\x1b[?25l";
        cursorShown_ = 0;
    }
}

}  // namespace platform
