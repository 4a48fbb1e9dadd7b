// One frame planned and written (see frame_pass.h).
#include "terminal/frame_pass.h"

#include <algorithm>

#include "terminal/sequences.h"

namespace platform {
namespace {

// A frame this short goes out in one write and reaches the terminal in one read.
constexpr size_t kUnwrappedFrameBytes = 128;
// Erasing to the end of a row pays when more blanks than this differ.
constexpr int kEraseMin = 4;
// Erasing blanks inside a row (ECH, with a move past them after it) pays when the run of
// blanks is longer than this.
constexpr int kEraseRunMin = 10;
// Cells written over in insert mode, then deleted after them, at the most: beyond this a
// move out of insert mode costs less.
constexpr int kInsertOverwriteMax = 4;
// Saving the cursor where it passes the caret and restoring it at the end.
constexpr int kSaveRestoreCost = int(seq::kSaveCursor.size() + seq::kRestoreCursor.size());

Step At(Step::Kind kind, int x, int y, int n = 0)
{
    return Step{kind, x, y, n};
}

// The changed cells from x that insert mode can write over exactly, or 0: cells written in
// insert mode push the row right; deleting as many after them pulls it back with blanks
// coming in at the end, which is exact where blanks were there.
int OverwritableRun(Row want, Row have, int x)
{
    int w = int(want.size());
    int run = 0;
    auto cell = [](Row row, int i) -> const Cell& { return row[size_t(i)]; };
    while (x + run < w - 1 && run < kInsertOverwriteMax && !(cell(want, x + run) == cell(have, x + run)) &&
           cell(want, x + run).width == 1 && cell(have, x + run).width == 1)
        ++run;
    if (run == 0 || !(cell(want, x + run - 1).style == Style{}) || AnyWide(have, x, w))
        return 0;
    for (int i = std::max(w - run, x + run); i < w; ++i)
        if (!(cell(have, i) == kBlankCell))
            return 0;
    return run;
}

}  // namespace

FramePass::FramePass(TerminalWriter& writer, const CellScreen& frame, FramePlan& plan)
    : writer_(writer), frame_(frame), plan_(plan)
{
    if (frame.caret.visible && frame.contains(frame.caret.x, frame.caret.y))
        caret_ = frame.caret;
}

void FramePass::run(bool followsShown, std::string& out)
{
    const CellScreen& shown = writer_.shown();
    if (!writer_.cellsKnown() || shown.width() != frame_.width() || shown.height() != frame_.height()) {
        redrawInFull();
        followsShown = false;
    }
    plan_.row.resize(size_t(frame_.width()));
    insertMode_ = writer_.state().insertMode;
    writer_.watch(caret_);
    if (followsShown) {
        int done = 0;
        for (const RowRange& rows : frame_.changedRows) {
            RowRange band{std::max({rows.top, 0, done}), std::min(rows.bottom, frame_.height())};
            // Only rows the compositor changed may move: the others are not compared again.
            // (A frame compared whole, after a lost terminal or a skipped frame, is rare
            // enough to be drawn without looking for moved rows.)
            moveRows(band);
            for (int y = band.top; y < band.bottom; ++y)
                drawRow(y);
            done = std::max(done, band.bottom);
        }
    } else {
        for (int y = 0; y < frame_.height(); ++y)
            drawRow(y);
    }
    returnCursor();
    writer_.setCaret(frame_.caret);
    flush(out);
}

void FramePass::redrawInFull()
{
    writer_.clearScreen(frame_.width(), frame_.height());
    screenCleared_ = true;
}

void FramePass::moveRows(RowRange band)
{
    if (std::optional<RowsMoved> moved = PlanRowsMoved(writer_.shown(), frame_, band)) {
        writer_.scrollRows(frame_, band, moved->by);
        rowsSent_ += 2;
    }
}

void FramePass::drawRow(int y)
{
    Row want = RowOf(frame_, y);
    Row shown = RowOf(writer_.shown(), y);
    std::optional<Changes> changes = FindChanges(want, shown);
    if (!changes)
        return;
    plan_.steps.clear();
    RowCells cells = planRow(y, shown, *changes);
    writer_.carryOut(plan_.steps, frame_, y, plan_.row, cells);
}

RowCells FramePass::planRow(int y, Row shown, Changes changes)
{
    Row want = RowOf(frame_, y);
    Row have = plan_.row;
    int w = frame_.width();
    int first = changes.first, last = changes.last;
    ++rowsSent_;
    // The cells outside [first, last] are the ones shown, so a row with no disputed cell
    // before needs looking at only there.
    if (writer_.rowDisputed(y) || AnyDisputed(want, first, last + 1)) {
        std::copy(shown.begin(), shown.end(), plan_.row.begin());
        // Cells written in insert mode move the rest of the row by the width the terminal
        // gives them, which for these is not known.
        add(At(Step::Kind::InsertModeOff, 0, y));
        if (!screenCleared_)
            add(At(Step::Kind::EraseToEnd, 0, y));
        rewriteCells(y, 0, w - 1);
        return RowCells::MayBeDisputed;
    }
    // Steps planned from the first change neither look at nor change the cells before it.
    std::copy(shown.begin() + first, shown.end(), plan_.row.begin() + first);
    if (std::optional<RowShift> shift; !screenCleared_ && (shift = PlanRowShift(shown, want, changes))) {
        shiftSideways(y, *shift);
        last = w - 1;
        while (last > first && want[size_t(last)] == have[size_t(last)])
            --last;
    }
    rewriteCells(y, first, last);
    return RowCells::Undisputed;
}

void FramePass::shiftSideways(int y, const RowShift& shift)
{
    if (shift.by > 0) {
        // Inserted by writing the new cells in insert mode, which stays on: the next letter
        // typed where the cursor stands costs that letter alone.
        add(At(Step::Kind::InsertCells, shift.at, y, shift.by));
        return;
    }
    int n = -shift.by;
    add(At(Step::Kind::DeleteChars, shift.at, y, n));
    if (shift.restoreLastCell)
        add(At(Step::Kind::InsertBlanks, frame_.width() - 1 - n, y, n));
}

void FramePass::rewriteCells(int y, int first, int last)
{
    Row want = RowOf(frame_, y);
    Row have = plan_.row;
    int w = frame_.width();
    // Blanks from here to the end of the row can be erased in one go.
    int blankFrom = w;
    while (blankFrom > first && want[size_t(blankFrom - 1)] == kBlankCell)
        --blankFrom;
    auto changedAt = [&](int x, int span) {
        return !(want[size_t(x)] == have[size_t(x)]) || (span == 2 && !(want[size_t(x) + 1] == have[size_t(x) + 1]));
    };
    for (int x = first; x <= last;) {
        // Most cells passed over are one cell wide, and shown already.
        auto shownAlready = [](const Cell& wanted, const Cell& had) { return wanted.width == 1 && wanted == had; };
        x = int(std::mismatch(want.begin() + x, want.begin() + last, have.begin() + x, shownAlready).first -
                want.begin());
        const Cell& c = want[size_t(x)];
        int span = SpanAt(want, x);
        if (!changedAt(x, span)) {
            x += span;
            continue;
        }
        if (x >= blankFrom && Differences(want, have, x, w, 0, kEraseMin + 1) > kEraseMin) {
            add(At(Step::Kind::EraseToEnd, x, y));
            return;
        }
        if (c == kBlankCell) {
            // The run of blanks up to its last changed cell: blanks after that are shown already.
            int run = 1, end = 1;
            while (x + run < blankFrom && want[size_t(x + run)] == kBlankCell) {
                ++run;
                if (!(have[size_t(x + run - 1)] == kBlankCell))
                    end = run;
            }
            if (end > kEraseRunMin) {
                // Blanks before a cell that stays (the scroll bar): erased without a move.
                add(At(Step::Kind::EraseChars, x, y, end));
                x += end;
                continue;
            }
        }
        if (insertMode_ == true && x < w - 1) {
            if (int written = writeInInsertMode(y, x); written > 0) {
                x += written;
                continue;
            }
            add(At(Step::Kind::InsertModeOff, x, y));
        }
        // The changed cells after it, up to a blank, are written with it, in replace mode.
        int end = x + span;
        for (int next; end <= last && !(want[size_t(end)] == kBlankCell) && changedAt(end, next = SpanAt(want, end));)
            end += next;
        add(At(Step::Kind::WriteCells, x, y, end - x));
        x = end;
    }
}

// Insert mode is left on for the next typed letter. Where the rest of the row is what is
// shown, one cell to the right, the changed cell at x alone moves it there; a few cells
// written over in it are inserted and the cells they pushed deleted again, where blanks at
// the end of the row make that exact (a scroll bar's track before its corner). Returns the
// cells planned, 0 when neither fits.
int FramePass::writeInInsertMode(int y, int x)
{
    Row want = RowOf(frame_, y);
    Row have = plan_.row;
    int w = frame_.width();
    if (want[size_t(x)].width == 1 && !AnyWide(have, x, w) && Differences(want, have, x + 1, w, -1, 1) == 0) {
        add(At(Step::Kind::InsertCells, x, y, 1));
        return 1;
    }
    int run = OverwritableRun(want, have, x);
    if (run > 0) {
        add(At(Step::Kind::InsertCells, x, y, run));
        add(At(Step::Kind::DeleteChars, x + run, y, std::min(run, w - x - run)));
    }
    return run;
}

void FramePass::add(const Step& step)
{
    // Cells written one after another are one step: the writer moves between them only
    // where the cell before left the cursor's column unknown.
    Step* before = plan_.steps.empty() ? nullptr : &plan_.steps.back();
    if (step.kind == Step::Kind::WriteCells && before && before->kind == step.kind && before->y == step.y &&
        before->x + before->n == step.x)
        before->n += step.n;
    else
        plan_.steps.push_back(step);
    if (step.kind == Step::Kind::InsertModeOff)
        insertMode_ = false;
    else if (step.kind == Step::Kind::InsertCells)
        insertMode_ = true;
    ApplyToRow(step, RowOf(frame_, step.y), plan_.row, insertMode_.value_or(false));
}

void FramePass::returnCursor()
{
    if (!caret_) {
        writer_.showCursor(false);
        return;
    }
    // The cursor stood on the caret earlier in this frame (just after a typed letter): saved
    // there, it comes back in two bytes, with the attributes it had then.
    if (writer_.visited() && writer_.moveCost(frame_, caret_->x, caret_->y) > kSaveRestoreCost)
        writer_.returnToLastVisit();
    else
        writer_.moveTo(frame_, caret_->x, caret_->y);
    writer_.showCursor(true);
}

// Synchronized output keeps the terminal from showing a frame half drawn. Only a frame over
// several rows that the terminal may take in more than one read can be seen so: a change
// within one row (a typed letter), or a few cells over a few rows (a letter and the scroll
// bar's thumb), goes out as it is, sixteen bytes shorter.
void FramePass::flush(std::string& out)
{
    size_t size = writer_.bytes().size();
    if (size == 0)
        return;
    bool bare = !screenCleared_ && (rowsSent_ <= 1 || size <= kUnwrappedFrameBytes);
    writer_.flush(out, bare ? TerminalWriter::Sync::Bare : TerminalWriter::Sync::Wrapped);
}

}  // namespace platform
