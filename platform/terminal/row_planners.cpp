// Which rows moved and how a row shifted (see row_planners.h).
#include "terminal/row_planners.h"

#include <algorithm>

#include "terminal/terminal_writer.h"

namespace platform {
namespace {

// Moving text sideways costs a cursor move and a sequence: worth it only when it saves more
// cells than that.
constexpr int kShiftCost = 8;
// Cells that must match on both sides before a shift is considered: text that merely
// repeats a letter is not a shift.
constexpr int kShiftProbe = 4;
// Shifts tried each way: the smallest that line up; content that repeats (a scroll bar's
// track, a run of blanks) lines up at every shift and is not worth trying them all.
constexpr int kShiftCandidates = 4;
// Moving rows up or down costs a scroll region set and reset, a cursor move and the line
// feeds: worth it only when it saves more cells than that. Fewer rows than this are not
// worth looking at.
constexpr int kScrollCost = 16;
constexpr int kScrollMinRows = 3;
// Rows of a band looked up among the rows shown, and the shifts then counted cell by cell,
// at the most.
constexpr int kScrollProbes = 8;
constexpr int kScrollCandidates = 4;

int NonBlank(Row want, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        n += !(want[size_t(x)] == kBlankCell);
    return n;
}

// Whether want[from + k] == have[from + k + offset] for the first few cells.
bool Probe(Row want, Row have, int from, int to, int offset)
{
    int end = std::min(to, from + kShiftProbe);
    return Differences(want, have, from, end, offset, 1) == 0;
}

// Shifts worth counting: a few rows of the frame, spread over the band, looked up among the
// rows shown (rows that differ mostly do so in their first cells, so this costs little when
// nothing moved). Blank rows are found anywhere and tell nothing. Returns how many.
int CandidateShifts(const CellScreen& shown, const CellScreen& want, RowRange band, int (&shifts)[kScrollCandidates])
{
    int rows = band.bottom - band.top;
    int w = want.width();
    int matchWidth = w > 1 ? w - 1 : w;
    int candidates = 0;
    for (int p = 0; p < kScrollProbes && candidates < kScrollCandidates; ++p) {
        int probe = (2 * p + 1) * rows / (2 * kScrollProbes);
        Row wanted = RowOf(want, band.top + probe);
        if (NonBlank(wanted, 0, matchWidth) == 0)
            continue;
        for (int j = 0; j < rows && candidates < kScrollCandidates; ++j) {
            int s = j - probe;
            if (s != 0 && std::find(shifts, shifts + candidates, s) == shifts + candidates &&
                Differences(wanted, RowOf(shown, band.top + j), 0, matchWidth, 0, 1) == 0)
                shifts[candidates++] = s;
        }
    }
    return candidates;
}

}  // namespace

std::optional<Changes> FindChanges(Row want, Row have)
{
    auto firstWanted = std::mismatch(want.begin(), want.end(), have.begin()).first;
    if (firstWanted == want.end())
        return std::nullopt;
    auto lastWanted = std::mismatch(want.rbegin(), want.rend(), have.rbegin()).first;
    return Changes{int(firstWanted - want.begin()), int(want.rend() - lastWanted) - 1};
}

bool AnyWide(Row row, int from, int to)
{
    Row cells = row.subspan(size_t(from), size_t(to - from));
    return std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.width != 1; });
}

bool AnyDisputed(Row row, int from, int to)
{
    Row cells = row.subspan(size_t(from), size_t(to - from));
    return std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return Disputed(c); });
}

std::optional<RowsMoved> PlanRowsMoved(const CellScreen& shown, const CellScreen& want, RowRange band)
{
    if (band.bottom - band.top < kScrollMinRows)
        return std::nullopt;
    int shifts[kScrollCandidates];
    int candidates = CandidateShifts(shown, want, band, shifts);
    if (candidates == 0)
        return std::nullopt;
    // The shift that saves the most cells, counted cell by cell.
    int rows = band.bottom - band.top, w = want.width();
    auto wanted = [&](int i) { return RowOf(want, band.top + i); };
    auto had = [&](int i) { return RowOf(shown, band.top + i); };
    int without = 0;
    for (int i = 0; i < rows; ++i)
        without += Differences(wanted(i), had(i), 0, w, 0, w);
    int shift = 0, with = without;
    for (int c = 0; c < candidates; ++c) {
        int cost = 0;
        for (int i = 0; i < rows && cost < with; ++i) {
            int from = i + shifts[c];
            cost += (from >= 0 && from < rows) ? Differences(wanted(i), had(from), 0, w, 0, w)
                                               : NonBlank(wanted(i), 0, w);
        }
        if (cost < with) {
            with = cost;
            shift = shifts[c];
        }
    }
    if (shift == 0 || without - with <= kScrollCost)
        return std::nullopt;
    return RowsMoved{shift};
}

std::optional<RowShift> PlanRowShift(Row shown, Row want, Changes changes)
{
    int w = int(want.size());
    int first = changes.first;
    int span = changes.last - first + 1;
    // Outside the changes the rows are the same: the frame's is looked at only inside them.
    if (span <= kShiftCost || w - first < 2 || AnyWide(shown, 0, w) || AnyWide(want, first, changes.last + 1))
        return std::nullopt;
    // Writing the stretch as it is costs at most a cell each; a shift by n costs about n
    // cells (written in, or blanks coming in), so past the best found nothing better is likely.
    int best = span - kShiftCost;
    int by = 0;
    int inserts = 0, deletes = 0;
    for (int n = 1; n < w - first && n < best && (inserts < kShiftCandidates || deletes < kShiftCandidates); ++n) {
        // Inserted: the terminal's cells from `first` move n to the right.
        if (inserts < kShiftCandidates && Probe(want, shown, first + n, w, -n)) {
            ++inserts;
            int cost = n + Differences(want, shown, first + n, w, -n, best - n);
            if (cost < best) {
                best = cost;
                by = n;
            }
        }
        // Deleted: the cells from first + n move to `first`, blanks come in at the right.
        if (deletes < kShiftCandidates && Probe(want, shown, first, w - n, n)) {
            ++deletes;
            int cost = Differences(want, shown, first, w - n, n, best);
            if (cost < best)
                cost += NonBlank(want, w - n, w);
            if (cost < best) {
                best = cost;
                by = -n;
            }
        }
    }
    if (by == 0)
        return std::nullopt;
    // Deleted, the last cell (not blank) went with the text; where the frame has it still,
    // after blanks, it is put back.
    const Cell& lastCell = shown[size_t(w - 1)];
    int from = w - 1 + by;
    bool restore = by < 0 && from > first && want[size_t(w - 1)] == lastCell && !(lastCell == kBlankCell) &&
                   NonBlank(want, from, w - 1) == 0;
    return RowShift{first, by, restore};
}

}  // namespace platform
