// Frames to terminal bytes: the difference between the frame the terminal shows and the
// next one, as ECMA-48 output. Only changed cells are written, cursor moves and attribute
// changes are kept short, and a frame goes out as one buffer. A frame that clears the screen,
// or changes several rows in more than kUnwrappedFrameBytes (frame_encoder.cpp), is wrapped
// in synchronized output (mode 2026); a change within one row or of a few bytes goes out
// bare. Nothing here does I/O.
//
// Only the rows the compositor says it changed are compared (CellScreen::changedRows), when
// the frame follows the one encoded last. Text that moved sideways within a row (a character
// typed or deleted before the rest of a line, the view scrolled sideways) is moved in the
// terminal: to the right by writing the new cells in insert mode (IRM), which stays on
// between frames so that the next letter typed costs that letter, to the left by deleting
// characters (DCH); a scroll bar in the last column that moved with the text is put back.
// Blanks to the end of a row are erased (EL), and so are long runs of blanks before a cell
// that stays (ECH), so the bytes follow what changed, not how far it reaches. Where the
// cursor passed the caret earlier in the frame, it is saved there (DECSC) and brought back
// at the end (DECRC) when that is shorter than a move. Rows that moved up or down (the view scrolled
// by a line or a few) are moved in the terminal too, inside a scroll region, by line feeds
// at its bottom or reverse index at its top.
//
// Terminals do not agree on the width of some characters (WidthDisputed): after one the
// cursor is placed absolutely, a row holding one is drawn whole whenever it changes (so it
// shows what a full redraw would, whatever the terminal made of it), and a row holding a
// wide or disputed character is never moved sideways.
//
// The cell writer is the last guard before the terminal: it never writes a C0 or C1
// control, DEL, or any character that GlyphOf would not draw as itself (those become '?'),
// so whatever a frame holds, the only control sequences sent are the encoder's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/cell.h"

namespace platform {

// What the terminal can show: UTF-8, or ASCII alone (a locale whose codeset is not
// UTF-8), where every other character becomes '?'.
enum class Charset : uint8_t { Utf8, Ascii };

class FrameEncoder {
public:
    explicit FrameEncoder(Charset charset = Charset::Utf8) : charset_(charset) {}

    // Appends to out the bytes that turn the terminal from the last frame encoded into
    // `frame`, and remembers `frame` as shown. Appends nothing when nothing changed.
    // The first frame, a frame of another size and the first frame after invalidate()
    // clear the screen and draw everything.
    void encode(const CellScreen& frame, std::string& out);

    // The terminal's contents, cursor and attributes are no longer known (it was resized,
    // the program was stopped and continued, something else wrote to it): the next frame
    // is drawn in full.
    void invalidate()
    {
        valid_ = false;
        cursorShown_ = -1;
        insertMode_ = -1;
    }

    // Makes room for frames of that size, so that encoding one allocates no model of the
    // screen. Throws std::bad_alloc, changing nothing the encoder shows, when there is none.
    void reserve(int width, int height)
    {
        shown_.reserve(width, height);
        disputedRows_.reserve(size_t(height > 0 ? height : 0));
    }

    const CellScreen& shown() const { return shown_; }

private:
    struct Cursor {
        int x = 0;
        int y = 0;
        bool known = false;
        bool rowKnown = false;  // only y is known (after the last column or a disputed cell)
    };

    void drawRow(const CellScreen& frame, int y, std::string& out);
    // Moves the row's cells from `first` sideways in the terminal when that saves writing
    // most of the `span` changed cells after it; returns whether it did.
    bool shiftRow(const CellScreen& frame, int y, int first, int span, std::string& out);
    // Moves rows [top, bottom) up or down in the terminal when the frame shows most of the
    // rows shown there before, shifted, and that saves more than it costs; returns whether
    // it did.
    bool scrollBand(const CellScreen& frame, int top, int bottom, std::string& out);
    void writeCell(const CellScreen& frame, int x, int y, int span, std::string& out);
    // The changed cells from x that insert mode can write over exactly (see drawRow), or 0.
    int overwritableRun(const Cell* want, const Cell* have, int x, int w) const;
    void setInsertMode(bool on, std::string& out);
    struct Move {
        enum class How { Position, Column, Right, Rewrite, Return, Left, LineFeed, Down, Up, ReturnDown, ReturnDownRewrite };
        How how;
        int cost;  // bytes
    };
    // The shortest way from the cursor to (x, y); moveTo takes it.
    Move planMove(const CellScreen& frame, int x, int y) const;
    void moveTo(const CellScreen& frame, int x, int y, std::string& out);
    // Remembers where in `out` the cursor stands on the caret, should it be needed back there.
    void noteCaretReached(const std::string& out);
    void setStyle(Style style, std::string& out);
    void placeCaret(const CaretPos& caret, const CellScreen& frame, std::string& out);

    Charset charset_;
    CellScreen shown_;
    // Per row of shown_: whether it holds a disputed cell (see WidthDisputed), so such a row
    // is drawn whole when it changes and plain rows are never scanned for them.
    std::vector<uint8_t> disputedRows_;
    uint64_t shownSerial_ = 0;  // the compositor's number of the frame shown, 0 when not known
    std::string body_;  // kept between frames, so encoding allocates nothing once warm
    bool screenCleared_ = false;  // this frame starts from a cleared screen
    bool valid_ = false;
    Cursor cursor_;
    Style sgr_;
    bool sgrKnown_ = false;
    int cursorShown_ = -1;  // the terminal cursor: 1 shown, 0 hidden, -1 not known
    int insertMode_ = -1;   // the terminal's insert mode (IRM): 1 on, 0 off, -1 not known
    // The caret of the frame being encoded, and the last point in its bytes where the cursor
    // stood on it, with the attributes then in force: a save of the cursor there brings it
    // back at the end more cheaply than a move.
    struct CaretMark {
        size_t offset;
        Style sgr;
        bool sgrKnown;
    };
    std::optional<CaretPos> caretTarget_;  // none when the caret is hidden or off the frame
    std::optional<CaretMark> caretMark_;
};

}  // namespace platform
