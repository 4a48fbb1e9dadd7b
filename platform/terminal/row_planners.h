// Pure planners of the frame pass: given the rows the terminal shows and the rows the frame
// wants, whether rows moved up or down and whether text moved sideways within a row, as a
// plan the writer can carry out for fewer bytes than writing the cells again. They read
// nothing else and change nothing; a plan is only worth its cost, so "none" is the usual
// answer. Also the row comparisons the pass shares with them.
#pragma once

#include <optional>

#include "terminal/terminal_writer.h"
#include "text/cell.h"

namespace platform {

// The first and the last cell in which two rows of one width differ.
struct Changes {
    int first;
    int last;
};
// Where want and have differ; none when they are the same.
std::optional<Changes> FindChanges(Row want, Row have);

// The rows of `band` move up by `by` lines (down when negative) in a scroll region; the
// rows brought in are blank.
struct RowsMoved {
    int by;
    bool operator==(const RowsMoved&) const = default;
};
// The shift of rows in `band` from `shown` to `want` that saves the most cells, when it
// saves more than setting a scroll region costs. The last column is left out of the
// matching, as a scroll bar there stays while the rows move.
std::optional<RowsMoved> PlanRowsMoved(const CellScreen& shown, const CellScreen& want, RowRange band);

// The cells from `at` move `by` cells to the right (inserted: the new cells are written in
// insert mode) or to the left (deleted: blanks come in at the right). When `restoreLastCell`,
// the last cell came along with the text and is put back by inserting blanks before it
// (a scroll bar in the last column as the view scrolls sideways).
struct RowShift {
    int at;
    int by;
    bool restoreLastCell;
    bool operator==(const RowShift&) const = default;
};
// How text moved sideways from `shown` to `want` (rows of one width that differ in
// `changes`), when moving it saves writing most of the changed cells. Never for a row
// holding a wide character, before or after: terminals move the halves of one apart, or
// drop it.
std::optional<RowShift> PlanRowShift(Row shown, Row want, Changes changes);

// Cells of want[from, to) that differ from have[from + offset, to + offset), counted up to
// `limit`. Inline: the shift planners ask it many times a row, mostly for a few cells.
inline int Differences(Row want, Row have, int from, int to, int offset, int limit)
{
    int n = 0;
    for (int x = from; x < to && n < limit; ++x)
        n += !(want[size_t(x)] == have[size_t(x + offset)]);
    return n;
}
// Whether any cell of row[from, to) is wider or narrower than one cell.
bool AnyWide(Row row, int from, int to);
// Whether any cell of row[from, to) is Disputed (terminal_writer.h).
bool AnyDisputed(Row row, int from, int to);

}  // namespace platform
