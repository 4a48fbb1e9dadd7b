// Frames to terminal bytes: the difference between the frame the terminal shows and the
// next one, as ECMA-48 output, in one buffer per frame. Nothing here does I/O.
//
// What it promises: after the bytes of encode(), a terminal in the modes TerminalModes sets
// (no auto-wrap) shows the frame, cell for cell, with the cursor on the caret or hidden;
// only the cells that changed are written, with short cursor moves and attribute changes;
// no byte of a cell's content can act on the terminal (see terminal_writer.h); a frame that
// clears the screen, or changes several rows in more than 128 bytes, is wrapped in
// synchronized output (mode 2026), and a smaller one goes out bare.
//
// What it does not promise: the shortest bytes. It looks for rows moved up or down only
// among the rows the compositor names as changed, and for text moved sideways only in rows
// without wide or disputed characters; it trusts the terminal to keep what it was sent
// until invalidate(). How a frame is planned is frame_pass.h; the row planners are
// row_planners.h, the bytes terminal_writer.h and sequences.h.
#pragma once

#include <string>

#include "terminal/frame_pass.h"
#include "terminal/terminal_writer.h"
#include "text/cell.h"

namespace platform {

class FrameEncoder {
public:
    explicit FrameEncoder(Charset charset = Charset::Utf8) : writer_(charset) {}

    // Appends to out the bytes that turn the terminal from the last frame encoded into
    // `frame`, and remembers `frame` as shown. Appends nothing when nothing changed.
    // The first frame, a frame of another size and the first frame after invalidate()
    // clear the screen and draw everything. Only the rows in frame.changedRows are
    // compared when the frame's serial follows the last one encoded.
    void encode(const CellScreen& frame, std::string& out);

    // The terminal's contents, cursor and attributes are no longer known (it was resized,
    // the program was stopped and continued, something else wrote to it): the next frame
    // is drawn in full.
    void invalidate() { writer_.forget(); }

    // Makes room for frames of that size, so that encoding one allocates no model of the
    // screen. Throws std::bad_alloc, changing nothing the encoder shows, when there is none.
    void reserve(int width, int height);

    const CellScreen& shown() const { return writer_.shown(); }

private:
    TerminalWriter writer_;
    FramePlan plan_;
    uint64_t shownSerial_ = 0;  // the compositor's number of the frame shown, 0 when not known
};

}  // namespace platform
