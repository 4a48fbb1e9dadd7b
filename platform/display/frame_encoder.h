// Frames to terminal bytes: the difference between the frame the terminal shows and the
// next one, as ECMA-48 output. Only changed cells are written, cursor moves and attribute
// changes are kept short, and a frame goes out wrapped in synchronized output (mode 2026)
// as one buffer. Nothing here does I/O.
//
// The cell writer is the last guard before the terminal: it never writes a C0 or C1
// control, DEL, or any character that GlyphOf would not draw as itself (those become '?'),
// so whatever a frame holds, the only control sequences sent are the encoder's own.
#pragma once

#include <string>

#include "cell.h"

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
    }

    const CellScreen& shown() const { return shown_; }

private:
    struct Cursor {
        int x = 0;
        int y = 0;
        bool known = false;
    };

    void drawRow(const CellScreen& frame, int y, std::string& out);
    void writeCell(const CellScreen& frame, int x, int y, int span, std::string& out);
    void moveTo(const CellScreen& frame, int x, int y, std::string& out);
    void setStyle(Style style, std::string& out);
    void placeCaret(const CaretPos& caret, const CellScreen& frame, std::string& out);

    Charset charset_;
    CellScreen shown_;
    bool valid_ = false;
    Cursor cursor_;
    Style sgr_;
    bool sgrKnown_ = false;
    int cursorShown_ = -1;  // the terminal cursor: 1 shown, 0 hidden, -1 not known
};

}  // namespace platform
