// One frame's pass: plans the steps that turn what the terminal shows into the frame, has
// the writer carry them out, and brings the cursor to the caret. Rows moved up or down are
// moved first; then each row is planned and carried out before the next. Planning reads the
// writer's model and changes nothing: a row is planned on a copy of itself (from its first
// change on, unless it is drawn whole), so a step planned later in a row sees what the
// earlier ones will have left, and the writer takes that copy as its model of the row.
//
// The strategies, in the order the pass tries them: a full redraw (the first frame, another
// size, after invalidate), rows moved up or down (only among the rows the compositor says
// changed), text shifted sideways within a row, the cells rewritten (erasing runs of blanks),
// and the cursor's return to the caret. Where the cursor stood on the caret during the frame
// (just after a typed letter) and a move back costs more than a save and a restore, the
// pass has the writer save it at that point (DECSC) and restore it at the end (DECRC).
//
// A row holding a disputed character (WidthDisputed), before or now, is drawn whole when it
// changes, as on a cleared screen: what the terminal made of it cannot be known. Insert mode
// is left on between frames, so the next letter typed costs that letter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terminal/row_planners.h"
#include "terminal/terminal_writer.h"

namespace platform {

// What a pass needs room for, kept by the encoder between frames so that a warm encoder
// allocates nothing.
struct FramePlan {
    std::vector<Step> steps;
    std::vector<Cell> row;  // the row being planned, as the steps so far leave it
};

class FramePass {
public:
    // Pre: frame.changedRows are in order and do not overlap, as the compositor makes them.
    FramePass(TerminalWriter& writer, const CellScreen& frame, FramePlan& plan);

    // Appends to out the bytes for the frame. `followsShown`: the frame's changedRows hold
    // against what the writer shows, so only those rows are compared.
    void run(bool followsShown, std::string& out);

private:
    void redrawInFull();
    void moveRows(RowRange band);
    void drawRow(int y);
    RowCells planRow(int y, Row shown, Changes changes);
    void shiftSideways(int y, const RowShift& shift);
    void rewriteCells(int y, int first, int last);
    int writeInInsertMode(int y, int x);
    void add(const Step& step);
    void returnCursor();
    void flush(std::string& out);

    TerminalWriter& writer_;
    const CellScreen& frame_;
    FramePlan& plan_;
    std::optional<CaretPos> caret_;   // none when the caret is hidden or off the frame
    bool screenCleared_ = false;      // nothing on the screen to move sideways
    std::optional<bool> insertMode_;  // the terminal's, as the steps so far leave it
    int rowsSent_ = 0;                // rows changed, a scroll counting two
};

}  // namespace platform
