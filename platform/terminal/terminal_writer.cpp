// The terminal writer (see terminal_writer.h): bytes, and the model they leave behind.
#include "terminal/terminal_writer.h"

#include <algorithm>

#include "terminal/sequences.h"
#include "text/glyphs.h"
#include "text/unicode.h"

namespace platform {
namespace {

// Rewriting this many cells that are shown already, at the most, can be shorter than a move.
constexpr int kRewriteMax = 4;

// SGR parameters for colour c (see Style): 30..37 and 90..97 for the foreground, 40..47 and
// 100..107 for the background.
int ColourParam(uint8_t c, int base)
{
    int index = (c - 1) & 15;
    return index < 8 ? base + index : base + 60 + index - 8;
}

void AddParam(std::string& params, int n)
{
    if (!params.empty())
        params += ';';
    seq::AppendNumber(params, n);
}

// The SGR parameters that set `style` from the defaults, after a reset (0).
std::string StyleFromReset(Style style)
{
    std::string params = "0";
    static constexpr std::pair<Attr, int> kOn[] = {
        {Attr::Bold, 1}, {Attr::Dim, 2}, {Attr::Italic, 3}, {Attr::Underline, 4}, {Attr::Reverse, 7}};
    for (auto [attr, param] : kOn)
        if (Has(style.attr, attr))
            AddParam(params, param);
    if (style.fg)
        AddParam(params, ColourParam(style.fg, 30));
    if (style.bg)
        AddParam(params, ColourParam(style.bg, 40));
    return params;
}

// The SGR parameters that change `from` into `to` without a reset.
std::string StyleChange(Style from, Style to)
{
    std::string params;
    auto lost = [&](Attr a) { return Has(from.attr, a) && !Has(to.attr, a); };
    auto gained = [&](Attr a) { return !Has(from.attr, a) && Has(to.attr, a); };
    // Bold and dim share their "off" (22), which turns off both.
    if (lost(Attr::Bold) || lost(Attr::Dim)) {
        AddParam(params, 22);
        if (Has(to.attr, Attr::Bold))
            AddParam(params, 1);
        if (Has(to.attr, Attr::Dim))
            AddParam(params, 2);
    } else {
        if (gained(Attr::Bold))
            AddParam(params, 1);
        if (gained(Attr::Dim))
            AddParam(params, 2);
    }
    static constexpr struct {
        Attr attr;
        int on, off;
    } kPaired[] = {{Attr::Italic, 3, 23}, {Attr::Underline, 4, 24}, {Attr::Reverse, 7, 27}};
    for (const auto& p : kPaired) {
        if (lost(p.attr))
            AddParam(params, p.off);
        if (gained(p.attr))
            AddParam(params, p.on);
    }
    if (from.fg != to.fg)
        AddParam(params, to.fg ? ColourParam(to.fg, 30) : 39);
    if (from.bg != to.bg)
        AddParam(params, to.bg ? ColourParam(to.bg, 40) : 49);
    return params;
}

bool PlainAscii(const Cell& c)
{
    return c.width == 1 && c.ch >= 0x20 && c.ch < 0x7F && c.marks[0] == 0;
}

// Whether cells [from, to) of row y are plain ASCII in `style`: written again, they are a
// move that changes nothing.
bool PlainRun(const CellScreen& frame, int from, int to, int y, std::optional<Style> style)
{
    if (!style)
        return false;
    for (int i = from; i < to; ++i) {
        const Cell& c = frame.at(i, y);
        if (!PlainAscii(c) || !(c.style == *style))
            return false;
    }
    return true;
}

void AppendMarks(std::string& out, const Cell& c)
{
    for (char32_t mark : c.marks)
        if (mark && GlyphOf(mark).kind == GlyphKind::Combining)
            AppendUtf8(out, mark);
}

}  // namespace

bool AnyCodePointDisputed(const Cell& c)
{
    if (WidthDisputed(c.ch))
        return true;
    for (char32_t mark : c.marks)
        if (mark && WidthDisputed(mark))
            return true;
    return false;
}

void ApplyToRow(const Step& step, std::span<const Cell> want, std::span<Cell> row, bool insertMode)
{
    auto at = [&](int x) { return row.begin() + std::min<ptrdiff_t>(x, ptrdiff_t(row.size())); };
    int x = step.x, n = step.n;
    switch (step.kind) {
    case Step::Kind::InsertModeOff:
        break;
    case Step::Kind::InsertCells:
        insertMode = true;
        [[fallthrough]];
    case Step::Kind::WriteCells:
        if (!insertMode) {
            // The steps are whole cells: a wide character and its continuation go together.
            std::copy(want.begin() + x, want.begin() + x + n, at(x));
            break;
        }
        for (int i = x; i < x + n;) {
            int span = SpanAt(want, i);
            if (insertMode)
                std::copy_backward(at(i), row.end() - span, row.end());
            std::copy(want.begin() + i, want.begin() + i + span, at(i));
            i += span;
        }
        break;
    case Step::Kind::EraseToEnd:
        std::fill(at(x), row.end(), kBlankCell);
        break;
    case Step::Kind::EraseChars:
        std::fill(at(x), at(x + n), kBlankCell);
        break;
    case Step::Kind::DeleteChars:
        std::copy(at(x + n), row.end(), at(x));
        std::fill(row.end() - std::min<ptrdiff_t>(n, row.end() - at(x)), row.end(), kBlankCell);
        break;
    case Step::Kind::InsertBlanks:
        std::copy_backward(at(x), row.end() - std::min<ptrdiff_t>(n, row.end() - at(x)), row.end());
        std::fill(at(x), at(x + n), kBlankCell);
        break;
    }
}

void TerminalWriter::reserve(int width, int height)
{
    shown_.reserve(width, height);
    disputedRows_.reserve(size_t(height > 0 ? height : 0));
}

void TerminalWriter::flush(std::string& out, Sync sync)
{
    if (sync == Sync::Bare) {
        out += bytes_;
    } else {
        out.reserve(out.size() + bytes_.size() + seq::kSyncBegin.size() + seq::kSyncEnd.size());
        out += seq::kSyncBegin;
        out += bytes_;
        out += seq::kSyncEnd;
    }
    bytes_.clear();
}

void TerminalWriter::clearScreen(int width, int height)
{
    // The model first: should there be no room for it, nothing else has changed.
    shown_.resize(width, height);
    disputedRows_.assign(size_t(shown_.height()), 0);
    bytes_ += seq::kResetAttributes;
    bytes_ += seq::kCursorHome;
    bytes_ += seq::kEraseScreen;
    state_.sgr = Style{};
    state_.cursor = Cursor{0, 0};
    setInsertMode(false);
    cellsKnown_ = true;
}

void TerminalWriter::carryOut(std::span<const Step> steps, const CellScreen& frame, int y, Row leftBehind,
                              RowCells cells)
{
    // A step changes no cell before its x: the row is taken from the first step's on.
    size_t from = leftBehind.size();
    for (const Step& step : steps) {
        carryOut(step, frame, cells);
        from = std::min(from, size_t(step.x));
    }
    std::copy(leftBehind.begin() + ptrdiff_t(from), leftBehind.end(), RowOf(shown_, y).begin() + ptrdiff_t(from));
}

void TerminalWriter::carryOut(const Step& step, const CellScreen& frame, RowCells cells)
{
    switch (step.kind) {
    case Step::Kind::InsertModeOff:
        setInsertMode(false);
        break;
    case Step::Kind::WriteCells:
    case Step::Kind::InsertCells:
        writeCells(frame, step, cells);
        break;
    case Step::Kind::EraseToEnd:
    case Step::Kind::EraseChars:
    case Step::Kind::DeleteChars:
        moveTo(frame, step.x, step.y);
        setStyle(Style{});  // so that the blanks are plain
        if (step.kind == Step::Kind::EraseToEnd)
            bytes_ += seq::kEraseToEnd;
        else
            seq::AppendCount(
                bytes_, step.kind == Step::Kind::EraseChars ? seq::Count::EraseChars : seq::Count::DeleteChars, step.n);
        break;
    case Step::Kind::InsertBlanks:
        moveTo(frame, step.x, step.y);
        seq::AppendCount(bytes_, seq::Count::InsertChars, step.n);
        break;
    }
    if (step.kind == Step::Kind::EraseToEnd && step.x == 0)
        disputedRows_[size_t(step.y)] = 0;
}

void TerminalWriter::writeCells(const CellScreen& frame, const Step& step, RowCells cells)
{
    moveTo(frame, step.x, step.y);
    if (step.kind == Step::Kind::InsertCells)
        setInsertMode(true);
    std::span<const Cell> want = RowOf(frame, step.y);
    for (int x = step.x; x < step.x + step.n;) {
        int span = SpanAt(want, x);
        moveTo(frame, x, step.y);  // nothing, unless the cell before left the column unknown
        if (writeCell(frame, x, step.y, span, cells))
            disputedRows_[size_t(step.y)] = 1;
        x += span;
    }
}

bool TerminalWriter::writeCell(const CellScreen& frame, int x, int y, int span, RowCells cells)
{
    const Cell& c = frame.at(x, y);
    setStyle(c.style);
    std::string& out = bytes_;
    char32_t cp = c.ch == 0 ? U' ' : c.ch;
    bool disputed = cells == RowCells::MayBeDisputed && Disputed(c);
    bool widthDisputed = false;  // as drawn: a space or '?' in its place takes one cell
    if (span == 1 && c.width != 1) {
        out += ' ';
    } else if (cp >= 0x20 && cp < 0x7F && span == 1) {
        out += char(cp);
        if (charset_ == Charset::Utf8 && (c.marks[0] | c.marks[1])) {
            AppendMarks(out, c);
            widthDisputed = disputed;
        }
    } else {
        widthDisputed = charset_ == Charset::Utf8 && disputed;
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
    // After the last column the terminal's cursor depends on its wrap handling, and after a
    // disputed cell on its width tables: its column is not known, so the next cell is placed
    // absolutely and one such cell never moves the rest of its row. Auto-wrap is off, so the
    // row still is.
    bool columnKnown = x + span < frame.width() && !widthDisputed;
    state_.cursor.x = columnKnown ? std::optional<int>(x + span) : std::nullopt;
    noteVisit();
    return disputed;
}

void TerminalWriter::scrollRows(const CellScreen& frame, RowRange band, int by)
{
    int top = band.top, bottom = band.bottom, shift = by;
    // Lines brought in are blank with the attributes in force: the defaults.
    setStyle(Style{});
    seq::AppendScrollRegion(bytes_, top, bottom);
    state_.scrollRegion = RowRange{top, bottom};
    state_.cursor = Cursor{0, 0};  // DECSTBM homes the cursor
    if (shift > 0) {
        moveTo(frame, 0, bottom - 1);
        bytes_.append(size_t(shift), '\n');  // at the region's bottom, each scrolls it up a line
    } else {
        moveTo(frame, 0, top);
        for (int n = 0; n < -shift; ++n)
            bytes_ += seq::kReverseIndex;  // at its top, each scrolls it down
    }
    bytes_ += seq::kResetScrollRegion;
    state_.scrollRegion = RowRange{0, frame.height()};
    state_.cursor = Cursor{0, 0};
    moveRows(band, by);
}

void TerminalWriter::moveRows(RowRange band, int by)
{
    int w = shown_.width(), rows = band.bottom - band.top, shift = by;
    auto row = [&](int i) { return &shown_.at(0, band.top + i); };
    auto disputed = disputedRows_.begin() + band.top;
    auto take = [&](int to, int from) {
        std::copy(row(from), row(from) + w, row(to));
        disputed[to] = disputed[from];
    };
    auto blank = [&](int i) {
        std::fill(row(i), row(i) + w, kBlankCell);
        disputed[i] = 0;
    };
    if (shift > 0) {
        for (int i = 0; i + shift < rows; ++i)
            take(i, i + shift);
        for (int i = std::max(0, rows - shift); i < rows; ++i)
            blank(i);
    } else {
        for (int i = rows - 1; i + shift >= 0; --i)
            take(i, i + shift);
        for (int i = 0; i < std::min(rows, -shift); ++i)
            blank(i);
    }
}

void TerminalWriter::setInsertMode(bool on)
{
    if (state_.insertMode == on)
        return;
    bytes_ += on ? seq::kInsertModeOn : seq::kInsertModeOff;
    state_.insertMode = on;
}

void TerminalWriter::changeStyle(Style style)
{
    std::string params = StyleFromReset(style);
    if (state_.sgr) {
        std::string change = StyleChange(*state_.sgr, style);
        if (change.size() < params.size())
            params = std::move(change);
    }
    seq::AppendSgr(bytes_, params);
    state_.sgr = style;
}

void TerminalWriter::showCursor(bool visible)
{
    if (state_.cursorVisible != visible)
        bytes_ += visible ? seq::kShowCursor : seq::kHideCursor;
    state_.cursorVisible = visible;
}

TerminalWriter::Move TerminalWriter::planMove(const CellScreen& frame, int x, int y) const
{
    const Cursor& cursor = state_.cursor;
    Move move{Move::How::Position, seq::PositionCost(x, y)};
    auto consider = [&](Move::How h, int c) {
        if (c < move.cost)
            move = Move{h, c};
    };
    bool replacing = state_.insertMode == false;
    if (cursor.y) {
        int dy = y - *cursor.y;
        if (dy == 0) {
            consider(Move::How::Column, seq::CountCost(x + 1));
            if (x == 0)
                consider(Move::How::Return, 1);
        }
        // A carriage return finds the first column from anywhere in a known row; a few cells
        // after it that are shown already can be written again to reach one past them.
        if (dy > 0) {
            int down = (cursor.x == 0 ? 0 : 1) + (dy == 1 ? 1 : seq::CountCost(dy));
            if (x == 0)
                consider(Move::How::ReturnDown, down);
            else if (x <= kRewriteMax && replacing && down + x < move.cost && PlainRun(frame, 0, x, y, state_.sgr))
                move = Move{Move::How::ReturnDown, down + x};
        }
    }
    if (cursor.x) {
        int dx = x - *cursor.x, dy = y - *cursor.y;
        if (dy == 0) {
            if (dx > 0) {
                consider(Move::How::Right, seq::CountCost(dx));
                if (dx <= kRewriteMax && replacing && dx <= move.cost && PlainRun(frame, *cursor.x, x, y, state_.sgr))
                    move = Move{Move::How::Rewrite, dx};
            } else if (x == 0) {
                consider(Move::How::Return, 1);
            } else {
                consider(Move::How::Left, seq::CountCost(-dx));
            }
        } else if (dx == 0) {
            if (dy == 1)
                consider(Move::How::LineFeed, 1);
            else if (dy > 0)
                consider(Move::How::Down, seq::CountCost(dy));
            else
                consider(Move::How::Up, seq::CountCost(-dy));
        }
    }
    return move;
}

void TerminalWriter::moveCursor(const CellScreen& frame, int x, int y)
{
    Cursor& cursor = state_.cursor;
    std::string& out = bytes_;
    auto rewrite = [&](int from) {
        for (int i = from; i < x; ++i)
            out += char(frame.at(i, y).ch);
    };
    using seq::Count;
    switch (planMove(frame, x, y).how) {
    case Move::How::Position:
        seq::AppendPosition(out, x, y);
        break;
    case Move::How::Column:
        seq::AppendCount(out, Count::Column, x + 1);
        break;
    case Move::How::Right:
        seq::AppendCount(out, Count::CursorForward, x - *cursor.x);
        break;
    case Move::How::Rewrite:
        rewrite(*cursor.x);
        break;
    case Move::How::Return:
        out += '\r';
        break;
    case Move::How::Left:
        seq::AppendCount(out, Count::CursorBack, *cursor.x - x);
        break;
    case Move::How::LineFeed:
        out += '\n';
        break;
    case Move::How::Down:
        seq::AppendCount(out, Count::CursorDown, y - *cursor.y);
        break;
    case Move::How::Up:
        seq::AppendCount(out, Count::CursorUp, *cursor.y - y);
        break;
    case Move::How::ReturnDown:
        if (cursor.x != 0)
            out += '\r';
        if (y - *cursor.y == 1)
            out += '\n';
        else
            seq::AppendCount(out, Count::CursorDown, y - *cursor.y);
        rewrite(0);
        break;
    }
    cursor = Cursor{x, y};
    noteVisit();
}

int TerminalWriter::moveCost(const CellScreen& frame, int x, int y) const
{
    return state_.cursor.at(x, y) ? 0 : planMove(frame, x, y).cost;
}

void TerminalWriter::watch(std::optional<CaretPos> target)
{
    target_ = target;
    lastVisit_.reset();
}

void TerminalWriter::returnToLastVisit()
{
    bytes_.insert(lastVisit_->offset, seq::kSaveCursor);
    bytes_ += seq::kRestoreCursor;
    state_.cursor = lastVisit_->cursor;
    state_.sgr = lastVisit_->sgr;
}

}  // namespace platform
