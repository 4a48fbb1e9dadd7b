// The terminal writer: the one place that appends bytes for the terminal and keeps the model
// of what it shows (its cells, cursor, attributes, insert mode, cursor visibility and scroll
// region). It carries out the steps of a frame's plan (frame_pass.h) with the shortest
// cursor moves and attribute changes it knows, and it decides nothing else: which cells to
// write, shift or erase is the plan's business.
//
// It is the last guard before the terminal: a cell is written as itself only when it is
// printable and GlyphOf draws it at the cells it takes; anything else (C0 and C1 controls,
// DEL, format characters, a width that contradicts the character) becomes '?', so the only
// control sequences sent are the ones named in sequences.h.
//
// What is not known is std::nullopt: after the last column, or after a character whose
// width terminals dispute (WidthDisputed), the cursor's column; before the first frame and
// after invalidate(), everything but the cells, which are then redrawn from a cleared screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/cell.h"

namespace platform {

// What the terminal can show: UTF-8, or ASCII alone (a locale whose codeset is not
// UTF-8), where every other character becomes '?'.
enum class Charset : uint8_t { Utf8, Ascii };

// A row of cells, and row y of a screen as one.
using Row = std::span<const Cell>;
inline Row RowOf(const CellScreen& s, int y)
{
    return {&s.at(0, y), size_t(s.width())};
}
inline std::span<Cell> RowOf(CellScreen& s, int y)
{
    return {&s.at(0, y), size_t(s.width())};
}

// What inserting, deleting and erasing leave behind, with default attributes set first.
inline constexpr Cell kBlankCell{};

// The cells a frame's cell at x takes when written: a wide character takes the continuation
// after it; one without (at the right edge, or in a malformed frame) is drawn as a space.
inline int SpanAt(std::span<const Cell> row, int x)
{
    return row[size_t(x)].width == 2 && size_t(x) + 1 < row.size() && row[size_t(x) + 1].width == 0 ? 2 : 1;
}

// Whether a terminal may draw the cell at another width than the frame gives it, or join it
// with the cell before (see WidthDisputed). Every cell of a frame is asked, so plain text is
// told apart here, before any table is looked at.
bool AnyCodePointDisputed(const Cell& c);
inline bool Disputed(const Cell& c)
{
    static_assert(Cell::kMaxMarks == 2);
    return (c.ch | c.marks[0] | c.marks[1]) >= 0xA1 && AnyCodePointDisputed(c);
}

// One thing done to the terminal. A frame's plan is a list of them, carried out in order.
struct Step {
    enum class Kind : uint8_t {
        InsertModeOff,  // IRM reset, so what is written next replaces
        WriteCells,     // the frame's cells [x, x + n) of row y, in the insert mode in force
        InsertCells,    // the same, in insert mode: the rest of the row moves right
        EraseToEnd,     // EL from (x, y)
        EraseChars,     // ECH n at (x, y)
        DeleteChars,    // DCH n at (x, y)
        InsertBlanks,   // ICH n at (x, y)
    };
    Kind kind;
    int x = 0;
    int y = 0;
    int n = 0;
};

// What a step does to row `row` of the terminal, whose frame row is `want`; `insertMode` is
// the insert mode in force. The frame pass works out with it what a row's steps leave, which
// the writer then takes as its model of the row.
void ApplyToRow(const Step& step, std::span<const Cell> want, std::span<Cell> row, bool insertMode);

// What the frame pass found of a row's cells, the ones shown and the ones wanted: none is
// Disputed, so the writer need not ask each cell it writes again, or some may be.
enum class RowCells : uint8_t { Undisputed, MayBeDisputed };

// Where the terminal's cursor stands, as far as that is known.
struct Cursor {
    std::optional<int> x;  // none after the last column or a disputed cell (the row is still known)
    std::optional<int> y;
    bool at(int cx, int cy) const { return x == cx && y == cy; }
};

// The terminal's state apart from its cells.
struct TerminalState {
    Cursor cursor;
    std::optional<Style> sgr;              // the attributes in force
    std::optional<bool> insertMode;        // IRM
    std::optional<bool> cursorVisible;     // DECTCEM
    std::optional<RowRange> scrollRegion;  // DECSTBM
};

class TerminalWriter {
public:
    explicit TerminalWriter(Charset charset) : charset_(charset) {}

    const CellScreen& shown() const { return shown_; }
    const TerminalState& state() const { return state_; }
    // Whether row y of the model holds a disputed cell: such a row is drawn whole when it
    // changes, and plain rows are never scanned for them.
    bool rowDisputed(int y) const { return disputedRows_[size_t(y)] != 0; }

    // Room for a model of that size; throws std::bad_alloc, changing nothing, when there is none.
    void reserve(int width, int height);
    // Nothing about the terminal is known any more: its cells are drawn again from a
    // cleared screen.
    void forget()
    {
        state_ = TerminalState{};
        cellsKnown_ = false;
    }
    // Whether the terminal shows the model's cells (from the first clearScreen to a forget).
    bool cellsKnown() const { return cellsKnown_; }

    // The frame's bytes so far, and handing them on: wrapped in synchronized output or not.
    const std::string& bytes() const { return bytes_; }
    enum class Sync : uint8_t { Bare, Wrapped };
    void flush(std::string& out, Sync sync);

    // Clears the screen (and first resizes the model: without room for it, nothing is
    // written), with default attributes, replace mode and the cursor home.
    void clearScreen(int width, int height);
    // Carries out the steps planned for row y, in order, and takes `leftBehind` (what they
    // leave in the row, by ApplyToRow) as the model's row y. `cells`: what the plan found of
    // the row; in an Undisputed one, no cell written is asked whether it is Disputed.
    void carryOut(std::span<const Step> steps, const CellScreen& frame, int y, Row leftBehind, RowCells cells);
    // Moves the rows of `band` up by `by` lines (down when negative) in a scroll region, with
    // blank rows brought in.
    void scrollRows(const CellScreen& frame, RowRange band, int by);
    void moveTo(const CellScreen& frame, int x, int y)
    {
        if (!state_.cursor.at(x, y))
            moveCursor(frame, x, y);
    }
    void showCursor(bool visible);
    void setCaret(const CaretPos& caret) { shown_.caret = caret; }

    // The cursor standing on `target` (the caret): the writer remembers the last time it did
    // after a move or a cell, and where in the frame's bytes, until the next watch.
    void watch(std::optional<CaretPos> target);
    bool visited() const { return lastVisit_.has_value(); }
    // What the shortest move from where the cursor stands to (x, y) costs, in bytes: 0 there.
    int moveCost(const CellScreen& frame, int x, int y) const;
    // Brings the cursor back to its last visit to the target: a save (DECSC) goes into the
    // bytes at that visit, and the restore (DECRC) here, with the attributes it had then.
    void returnToLastVisit();

private:
    struct Move {
        enum class How : uint8_t { Position, Column, Right, Rewrite, Return, Left, LineFeed, Down, Up, ReturnDown };
        How how;
        int cost;  // bytes
    };
    Move planMove(const CellScreen& frame, int x, int y) const;
    void carryOut(const Step& step, const CellScreen& frame, RowCells cells);
    void writeCells(const CellScreen& frame, const Step& step, RowCells cells);
    bool writeCell(const CellScreen& frame, int x, int y, int span, RowCells cells);  // whether the cell is Disputed
    void moveRows(RowRange band, int by);
    void moveCursor(const CellScreen& frame, int x, int y);
    void setStyle(Style style)
    {
        style.attr = Without(style.attr, Attr::Bar);  // a window's mark, nothing a terminal shows
        if (!(state_.sgr == style))
            changeStyle(style);
    }
    void changeStyle(Style style);
    void setInsertMode(bool on);
    void noteVisit()
    {
        if (target_ && state_.cursor.at(target_->x, target_->y))
            lastVisit_ = Visit{bytes_.size(), state_.cursor, state_.sgr};
    }

    Charset charset_;
    CellScreen shown_;
    std::vector<uint8_t> disputedRows_;  // per row of shown_ (see rowDisputed)
    TerminalState state_;
    bool cellsKnown_ = false;
    std::string bytes_;  // kept between frames, so writing allocates nothing once warm
    std::optional<CaretPos> target_;
    struct Visit {
        size_t offset;  // in bytes_
        Cursor cursor;
        std::optional<Style> sgr;
    };
    std::optional<Visit> lastVisit_;  // to target_ in this frame
};

}  // namespace platform
