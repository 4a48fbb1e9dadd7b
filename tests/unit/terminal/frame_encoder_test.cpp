// The frame encoder: frames diffed into terminal bytes, fed to libvterm, whose screen must
// then equal the frame meant, after many random updates (wide characters, combining marks,
// attributes, colours, caret, resizes). The bytes never hold anything but text and the
// encoder's own sequences, whatever the cells hold; a small change costs few bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <vterm.h>

#include "terminal/frame_encoder.h"
#include "text/glyphs.h"
#include "text/memory_display.h"
#include "text/unicode.h"
#include "support/pty_terminal.h"
#include "support/vterm_emulator.h"

using namespace platform;
using tavro_test::VtermEmulator;

namespace {

std::string Hex(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

bool SameStyle(const VTermScreenCell& c, Style style)
{
    // Dim has no counterpart in libvterm; every other attribute and both colours are compared.
    auto colour = [](const VTermColor& color, uint8_t want, bool foreground) {
        bool isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color);
        if (want == 0)
            return isDefault;
        return !isDefault && VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx == want - 1;
    };
    return bool(c.attrs.bold) == Has(style.attr, Attr::Bold) && bool(c.attrs.italic) == Has(style.attr, Attr::Italic) &&
           (c.attrs.underline != 0) == Has(style.attr, Attr::Underline) &&
           bool(c.attrs.reverse) == Has(style.attr, Attr::Reverse) && colour(c.fg, style.fg, true) &&
           colour(c.bg, style.bg, false);
}

// What the emulator shows against a well-formed frame: "" when equal, else the first difference.
std::string Difference(const CellScreen& frame, const VtermEmulator& emu)
{
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const Cell& want = frame.at(x, y);
            VTermScreenCell got = emu.cell(x, y);
            std::string where = "cell (" + std::to_string(x) + "," + std::to_string(y) + ")";
            if (want.width == 0) {
                if (got.chars[0] != uint32_t(-1))
                    return where + ": expected the right half of a wide character";
                continue;
            }
            char32_t ch = want.ch;
            bool wide = want.width == 2 && x + 1 < frame.width();
            if (want.width == 2 && !wide)
                ch = U' ';  // no room at the right edge
            char32_t shown = got.chars[0] == 0 ? U' ' : char32_t(got.chars[0]);
            if (shown != ch)
                return where + ": shows " + Hex(shown) + ", expected " + Hex(ch);
            if ((got.width == 2) != wide)
                return where + ": width " + std::to_string(got.width);
            for (int m = 0; m < Cell::kMaxMarks && ch == want.ch; ++m) {
                char32_t mark = want.marks[size_t(m)];
                char32_t gotMark = got.chars[m + 1];
                if (mark != gotMark)
                    return where + ": mark " + Hex(gotMark) + ", expected " + Hex(mark);
                if (!mark)
                    break;
            }
            if (!SameStyle(got, want.style))
                return where + ": attributes differ";
        }
    }
    if (frame.caret.visible) {
        if (!emu.cursorVisible())
            return "cursor hidden, caret visible";
        VTermPos pos = emu.cursor();
        if (pos.col != frame.caret.x || pos.row != frame.caret.y)
            return "cursor at (" + std::to_string(pos.col) + "," + std::to_string(pos.row) + "), caret at (" +
                   std::to_string(frame.caret.x) + "," + std::to_string(frame.caret.y) + ")";
    } else if (emu.cursorVisible()) {
        return "cursor shown, caret hidden";
    }
    return "";
}

// An encoder and the terminal it draws on: show() encodes a frame, feeds the bytes to the
// emulator and returns them.
struct EncodedTerminal {
    EncodedTerminal(int width, int height) : emu(width, height) {}
    std::string show(const CellScreen& frame)
    {
        std::string bytes;
        encoder.encode(frame, bytes);
        emu.feed(bytes);
        return bytes;
    }
    FrameEncoder encoder;
    VtermEmulator emu;
};

// Random content that libvterm and utf8proc agree on: ASCII, Latin, Greek, box drawing,
// U+FFFD, CJK (wide) and combining accents.
class FrameMaker {
public:
    explicit FrameMaker(unsigned seed) : rng_(seed) {}

    Style style()
    {
        Style s;
        static constexpr Attr kAttrs[] = {Attr::Bold, Attr::Dim, Attr::Underline, Attr::Reverse, Attr::Italic};
        for (Attr a : kAttrs)
            if (rng_() % 4 == 0)
                s.attr = s.attr | a;
        s.fg = uint8_t(rng_() % 3 == 0 ? rng_() % 9 : 0);
        s.bg = uint8_t(rng_() % 3 == 0 ? rng_() % 9 : 0);
        return s;
    }

    char32_t character()
    {
        switch (rng_() % 10) {
        case 0:
            return char32_t(0x4E00 + rng_() % 64);  // wide
        case 1:
            return char32_t(0xE0 + rng_() % 16);
        case 2:
            return char32_t(0x3B1 + rng_() % 20);
        case 3:
            return char32_t(0x2500 + rng_() % 4);
        case 4:
            return U'\uFFFD';
        default:
            return char32_t(0x21 + rng_() % 94);
        }
    }

    // Draws one character at (x, y) as the canvas would, keeping wide pairs whole.
    void put(CellScreen& frame, int x, int y)
    {
        char32_t ch = rng_() % 6 == 0 ? U' ' : character();
        Style s = rng_() % 3 == 0 ? style() : lastStyle_;
        lastStyle_ = s;
        int width = GlyphWidth(ch);
        unhook(frame, x, y);
        Cell& c = frame.at(x, y);
        c = Cell{};
        c.ch = ch;
        c.style = s;
        c.width = uint8_t(width);
        if (width == 1 && ch != U' ' && rng_() % 5 == 0) {
            c.marks[0] = char32_t(0x300 + rng_() % 16);
            if (rng_() % 2 == 0)
                c.marks[1] = char32_t(0x300 + rng_() % 16);
        }
        if (width == 2 && x + 1 < frame.width()) {
            unhook(frame, x + 1, y);
            Cell& cont = frame.at(x + 1, y);
            cont = Cell{};
            cont.ch = 0;
            cont.width = 0;
            cont.style = s;
        }
    }

    void fill(CellScreen& frame)
    {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.at(x, y).width != 0 || x == 0)
                    put(frame, x, y);
    }

    // One update as a program makes them: a typed character, a line rewritten, rows moved
    // (scrolling), an area restyled (selection), the caret moved or hidden, text moved
    // sideways (typing or deleting before the rest of a line, scrolling sideways).
    void update(CellScreen& frame)
    {
        int w = frame.width();
        int h = frame.height();
        if (w == 0 || h == 0)
            return;
        switch (rng_() % 8) {
        case 6:
        case 7:
            shift(frame, int(rng_() % unsigned(h)), int(rng_() % unsigned(w)),
                  int(rng_() % 4 == 0 ? 1 + rng_() % unsigned(w) : 1 + rng_() % 3), rng_() % 2 == 0);
            break;
        case 0:
            put(frame, int(rng_() % unsigned(w)), int(rng_() % unsigned(h)));
            break;
        case 1: {
            int y = int(rng_() % unsigned(h));
            for (int x = int(rng_() % unsigned(w)); x < w; ++x)
                put(frame, x, y);
            break;
        }
        case 2:
            moveRows(frame);
            break;
        case 3: {
            Style s = style();
            int y = int(rng_() % unsigned(h));
            for (int x = 0; x < w; ++x)
                frame.at(x, y).style = s;
            break;
        }
        case 4:
            frame.caret = CaretPos{rng_() % 4 != 0, int(rng_() % unsigned(w)), int(rng_() % unsigned(h))};
            break;
        default:
            for (int i = 0; i < 5; ++i)
                put(frame, int(rng_() % unsigned(w)), int(rng_() % unsigned(h)));
            break;
        }
    }

    unsigned next() { return rng_(); }

    // The cells of row y from x move n to the right (new ones come in at x) or n to the
    // left (new ones come in at the right edge); a wide character cut at an edge of the
    // move becomes a space.
    void shift(CellScreen& frame, int y, int x, int n, bool right)
    {
        int w = frame.width();
        std::vector<Cell> row(static_cast<size_t>(w));
        for (int i = 0; i < w; ++i)
            row[size_t(i)] = frame.at(i, y);
        std::vector<Cell> moved = row;
        for (int i = x; i < w; ++i) {
            int from = right ? i - n : i + n;
            moved[size_t(i)] = (from >= x && from < w) ? row[size_t(from)] : Cell{};
        }
        setRow(frame, y, moved);
        // The cells that came in get new text.
        int from = right ? x : std::max(x, w - n);
        int to = right ? std::min(w, x + n) : w;
        for (int i = from; i < to; ++i)
            if (frame.at(i, y).width != 0 || i == from)
                put(frame, i, y);
    }

    // Scrolling: the rows of a band move up or down a few lines, except the last column
    // (a scroll bar), and the lines brought in get new text.
    void moveRows(CellScreen& frame)
    {
        int w = frame.width();
        int h = frame.height();
        int top = int(rng_() % unsigned(h));
        int bottom = top + 1 + int(rng_() % unsigned(h - top));
        int n = 1 + int(rng_() % 3);
        bool down = rng_() % 2 == 0;
        int columns = w > 1 ? w - 1 : w;
        CellScreen before = frame;
        for (int y = top; y < bottom; ++y) {
            int from = down ? y - n : y + n;
            std::vector<Cell> row(static_cast<size_t>(w));
            for (int x = 0; x < w; ++x)
                row[size_t(x)] = (x < columns && from >= top && from < bottom) ? before.at(x, from) : before.at(x, y);
            setRow(frame, y, row);
            if (from < top || from >= bottom)
                for (int x = 0; x < columns; ++x)
                    if (frame.at(x, y).width != 0 || x == 0)
                        put(frame, x, y);
        }
    }

private:
    // Writes a row whose cells were moved: a wide character cut from its continuation, or
    // a continuation cut from its character, becomes a space first.
    static void setRow(CellScreen& frame, int y, std::vector<Cell>& row)
    {
        int w = frame.width();
        for (int i = 0; i < w; ++i) {
            Cell& c = row[size_t(i)];
            bool orphan = c.width == 0 && (i == 0 || row[size_t(i - 1)].width != 2);
            bool cut = c.width == 2 && (i + 1 >= w || row[size_t(i + 1)].width != 0);
            if (orphan || cut)
                c = Cell{};
        }
        for (int i = 0; i < w; ++i)
            frame.at(i, y) = row[size_t(i)];
    }

    // Before (x, y) is overwritten: a wide character it belongs to becomes a space.
    void unhook(CellScreen& frame, int x, int y)
    {
        Cell& c = frame.at(x, y);
        if (c.width == 0 && x > 0) {
            Cell& left = frame.at(x - 1, y);
            left.ch = U' ';
            left.width = 1;
            left.marks = {};
        } else if (c.width == 2 && x + 1 < frame.width()) {
            Cell& right = frame.at(x + 1, y);
            right.ch = U' ';
            right.width = 1;
        }
    }

    std::mt19937 rng_;
    Style lastStyle_;
};

struct Size {
    int width;
    int height;
};

TEST(FrameEncoderTest, RandomUpdatesShowTheFrame)
{
    const Size sizes[] = {{80, 24}, {13, 5}, {1, 1}, {2, 3}, {250, 3}};
    int scrolled = 0;  // frames that moved rows in a scroll region
    for (unsigned seed = 1; seed <= 4; ++seed) {
        for (Size size : sizes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            FrameMaker maker(seed);
            CellScreen frame(size.width, size.height);
            maker.fill(frame);
            VtermEmulator emu(size.width, size.height);
            FrameEncoder encoder;
            for (int step = 0; step < 300; ++step) {
                // Every frame follows the one before and names every row changed, so rows
                // that moved up or down may be scrolled.
                frame.serial = uint64_t(step + 1);
                frame.changedRows = {{0, frame.height()}};
                std::string bytes;
                encoder.encode(frame, bytes);
                emu.feed(bytes);
                scrolled += bytes.find("\x1b[r") != std::string::npos;
                ASSERT_EQ(tavro_test::ForeignControl(bytes), "") << "step " << step;
                ASSERT_EQ(Difference(frame, emu), "") << "step " << step;
                ASSERT_EQ(encoder.shown(), frame);
                // Now and then the terminal's contents are lost (SIGCONT) or it changes size.
                unsigned event = maker.next() % 50;
                if (event == 0) {
                    encoder.invalidate();
                    emu.feed("\x1b[2J\x1b[?25h");
                } else if (event == 1) {
                    int w = 1 + int(maker.next() % 90);
                    int h = 1 + int(maker.next() % 30);
                    frame.resize(w, h);
                    maker.fill(frame);
                    emu.resize(w, h);
                }
                maker.update(frame);
            }
        }
    }
    EXPECT_GT(scrolled, 20) << "rows moved up and down were never scrolled";
}

TEST(FrameEncoderTest, UnchangedFrameSendsNothing)
{
    FrameMaker maker(7);
    CellScreen frame(80, 24);
    maker.fill(frame);
    frame.caret = CaretPos{true, 10, 10};
    FrameEncoder encoder;
    std::string bytes;
    encoder.encode(frame, bytes);
    ASSERT_FALSE(bytes.empty());
    bytes.clear();
    encoder.encode(frame, bytes);
    EXPECT_EQ(bytes, "");
}

// Output is proportional to the change, not to the screen.
TEST(FrameEncoderTest, SmallChangesCostFewBytes)
{
    struct Case {
        const char* name;
        void (*change)(CellScreen&);
        size_t maxBytes;
    };
    const Case cases[] = {
        {"one character typed mid-screen, caret after it",
         [](CellScreen& f) {
             f.at(40, 12).ch = U'x';
             f.caret.x = 41;
         },
         40},
        {"caret moved one right", [](CellScreen& f) { f.caret.x = 41; }, 24},
        {"caret moved to the next line start",
         [](CellScreen& f) {
             f.caret.x = 0;
             f.caret.y = 13;
         },
         24},
        {"caret hidden", [](CellScreen& f) { f.caret.visible = false; }, 24},
        {"one word restyled",
         [](CellScreen& f) {
             for (int x = 10; x < 15; ++x)
                 f.at(x, 5).style.attr = Attr::Reverse;
         },
         45},
        {"a character typed before the rest of a row: inserted",
         [](CellScreen& f) {
             for (int x = 79; x > 40; --x)
                 f.at(x, 12) = f.at(x - 1, 12);
             f.at(40, 12).ch = U'x';
             f.caret.x = 41;
         },
         32},
        {"a character deleted before the rest of a row: deleted",
         [](CellScreen& f) {
             for (int x = 40; x < 79; ++x)
                 f.at(x, 12) = f.at(x + 1, 12);
             f.at(79, 12) = Cell{};
         },
         32},
        {"a row moved a third of its width to the left",
         [](CellScreen& f) {
             for (int x = 0; x < 80; ++x)
                 f.at(x, 12) = x + 26 < 80 ? f.at(x + 26, 12) : Cell{};
         },
         36},
        {"a row scrolled sideways past the end of its text, its last cell staying: deleted, and blanks inserted before that cell",
         [](CellScreen& f) {
             for (int x = 0; x < 79; ++x)
                 f.at(x, 12) = x + 20 < 79 ? f.at(x + 20, 12) : Cell{};
         },
         26},
        {"the end of a row blanked: erased",
         [](CellScreen& f) {
             for (int x = 20; x < 80; ++x)
                 f.at(x, 12) = Cell{};
         },
         32},
        {"a row blanked but for its last cell (a scroll bar): erased in place",
         [](CellScreen& f) {
             for (int x = 0; x < 79; ++x)
                 f.at(x, 12) = Cell{};
         },
         20},
        {"a character typed at the start of a row that ends in a scroll bar (insert mode turned on)",
         [](CellScreen& f) {
             for (int x = 78; x > 0; --x)
                 f.at(x, 12) = f.at(x - 1, 12);
             f.at(0, 12).ch = U'x';
             f.at(79, 12).ch = U'\u25B2';
             f.caret = CaretPos{true, 1, 12};
         },
         18},
        {"that, with a scroll bar's thumb moved on another row: no synchronized output",
         [](CellScreen& f) {
             f.at(0, 12).ch = U'x';
             f.at(70, 23).ch = U'\u2591';
             f.caret = CaretPos{true, 1, 12};
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen frame(80, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x)
                frame.at(x, y).ch = char32_t('a' + (x + y) % 26);
        frame.caret = CaretPos{true, 40, 12};
        EncodedTerminal terminal(80, 24);
        terminal.show(frame);
        c.change(frame);
        std::string bytes = terminal.show(frame);
        EXPECT_LE(bytes.size(), c.maxBytes) << bytes.substr(8);
        EXPECT_EQ(Difference(frame, terminal.emu), "");
    }
}

// Typing on: each letter goes in by insert mode, left on between frames, and the scroll bar
// that the insert pushed out of the last column is put back on the way; the cursor returns
// by a save and restore. Only the letter itself is typed where the cursor stands. A thumb
// that shrinks on the bottom row is written over in insert mode too (its corner is blank).
TEST(FrameEncoderTest, TypingOnCostsTheLetterAndTheScrollBarCell)
{
    CellScreen frame(80, 24);
    for (int y = 1; y < 23; ++y) {
        for (int x = 0; x < 75; ++x)
            frame.at(x, y).ch = char32_t('a' + (x + y) % 26);
        frame.at(79, y).ch = y == 1 ? U'\u25B2' : U'\u2591';
    }
    for (int x = 1; x < 78; ++x)
        frame.at(x, 23).ch = x < 60 ? U'\u2588' : U'\u2591';
    frame.at(0, 23).ch = U'\u25C4';
    frame.at(78, 23).ch = U'\u25BA';
    frame.caret = CaretPos{true, 0, 1};
    EncodedTerminal terminal(80, 24);
    terminal.show(frame);
    for (int typed = 0; typed < 12; ++typed) {
        SCOPED_TRACE(typed);
        for (int x = 78; x > typed; --x)
            frame.at(x, 1) = frame.at(x - 1, 1);
        frame.at(typed, 1).ch = char32_t('A' + typed);
        frame.caret.x = typed + 1;
        bool thumbShrinks = typed % 3 == 2;
        if (thumbShrinks)
            frame.at(59 - typed / 3, 23).ch = U'\u2591';
        std::string bytes = terminal.show(frame);
        EXPECT_EQ(Difference(frame, terminal.emu), "");
        if (typed > 0) {
            EXPECT_EQ(bytes[0], char('A' + typed)) << "the letter first, where the cursor stands";
            // The letter, ESC 7, CSI 80 G and the arrow, ESC 8; a thumb cell adds its position,
            // the cell and a deletion.
            EXPECT_LE(bytes.size(), thumbShrinks ? 27u : 13u) << bytes;
        }
    }
}

// Insert mode moves the rest of a row by the width the terminal gives what is written, so
// with it on from typing, a character whose width terminals dispute, or a wide one, is
// written only once insert mode is off.
TEST(FrameEncoderTest, InsertModeNeverWritesDisputedOrWideCharacters)
{
    const char32_t cases[] = {0x1F600, 0x2764, 0x65E5};
    for (char32_t ch : cases) {
        SCOPED_TRACE(Hex(ch));
        CellScreen frame(80, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 70; ++x)
                frame.at(x, y).ch = char32_t('a' + (x + y) % 26);
        frame.caret = CaretPos{true, 0, 0};
        EncodedTerminal terminal(80, 4);
        terminal.show(frame);
        // A letter typed at the start of row 0: insert mode goes on and stays.
        for (int x = 79; x > 0; --x)
            frame.at(x, 0) = frame.at(x - 1, 0);
        frame.at(0, 0).ch = U'X';
        frame.caret.x = 1;
        std::string bytes = terminal.show(frame);
        ASSERT_NE(bytes.find("\x1b[4h"), std::string::npos) << bytes;
        // The character near the end of row 2, where insert mode could otherwise write it.
        int width = GlyphWidth(ch);
        frame.at(60, 2).ch = ch;
        frame.at(60, 2).width = uint8_t(width);
        if (width == 2) {
            frame.at(61, 2).ch = 0;
            frame.at(61, 2).width = 0;
        }
        bytes = terminal.show(frame);
        std::string utf8;
        AppendUtf8(utf8, ch);
        size_t at = bytes.find(utf8);
        ASSERT_NE(at, std::string::npos) << bytes;
        size_t off = bytes.rfind("\x1b[4l", at);
        EXPECT_NE(off, std::string::npos) << "written in insert mode: " << bytes;
        EXPECT_EQ(bytes.rfind("\x1b[4h", at), std::string::npos) << bytes;
        EXPECT_EQ(Difference(frame, terminal.emu), "");
    }
}

// Whatever a cell holds, the terminal gets text and the encoder's own sequences only:
// characters that would act on the terminal or not take their cells become '?'.
TEST(FrameEncoderTest, CellsThatCannotBeShownBecomeQuestionMarks)
{
    struct Case {
        const char* name;
        Charset charset;
        Cell cell;
        Cell next;             // the cell after it
        std::u32string shown;  // the two cells as the emulator shows them
    };
    auto narrow = [](char32_t ch, char32_t mark = 0) {
        Cell c;
        c.ch = ch;
        c.marks[0] = mark;
        return c;
    };
    auto wide = [](char32_t ch) {
        Cell c;
        c.ch = ch;
        c.width = 2;
        return c;
    };
    Cell continuation;
    continuation.ch = 0;
    continuation.width = 0;
    const Cell space = narrow(U' ');
    const Case cases[] = {
        {"ESC", Charset::Utf8, narrow(0x1B), space, U"? "},
        {"BEL", Charset::Utf8, narrow(0x07), space, U"? "},
        {"CR", Charset::Utf8, narrow(0x0D), space, U"? "},
        {"DEL", Charset::Utf8, narrow(0x7F), space, U"? "},
        {"C1 CSI", Charset::Utf8, narrow(0x9B), space, U"? "},
        {"C1 OSC", Charset::Utf8, narrow(0x9D), space, U"? "},
        {"NUL is a blank", Charset::Utf8, narrow(0), space, U"  "},
        {"right-to-left override", Charset::Utf8, narrow(0x202E), space, U"? "},
        {"zero width space", Charset::Utf8, narrow(0x200B), space, U"? "},
        {"byte order mark", Charset::Utf8, narrow(0xFEFF), space, U"? "},
        {"lone surrogate", Charset::Utf8, narrow(0xD800), space, U"? "},
        {"beyond Unicode", Charset::Utf8, narrow(0x110000), space, U"? "},
        {"combining mark as a base", Charset::Utf8, narrow(0x301), space, U"? "},
        {"wide character in a narrow cell", Charset::Utf8, narrow(0x4E00), space, U"? "},
        {"narrow character in a wide cell", Charset::Utf8, wide(U'a'), continuation, U"??"},
        {"control in a wide cell", Charset::Utf8, wide(0x1B), continuation, U"??"},
        {"wide character without its continuation", Charset::Utf8, wide(0x4E00), narrow(U'b'), U" b"},
        {"continuation without its wide character", Charset::Utf8, continuation, narrow(U'b'), U" b"},
        {"a mark that is not one is left out", Charset::Utf8, narrow(U'e', 0x1B), space, U"e "},
        {"a good mark is kept", Charset::Utf8, narrow(U'e', 0x301), space, U"e "},
        {"ASCII terminal: accented letter", Charset::Ascii, narrow(0xE9), space, U"? "},
        {"ASCII terminal: wide character", Charset::Ascii, wide(0x4E00), continuation, U"??"},
        {"ASCII terminal: line drawing", Charset::Ascii, narrow(0x2500), space, U"? "},
        {"ASCII terminal: marks left out", Charset::Ascii, narrow(U'e', 0x301), space, U"e "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen frame(4, 1);
        frame.at(1, 0) = c.cell;
        frame.at(2, 0) = c.next;
        FrameEncoder encoder(c.charset);
        VtermEmulator emu(4, 1);
        std::string bytes;
        encoder.encode(frame, bytes);
        emu.feed(bytes);
        EXPECT_EQ(tavro_test::ForeignControl(bytes), "");
        if (c.charset == Charset::Ascii) {
            for (unsigned char b : bytes)
                EXPECT_LT(b, 0x80) << "a byte beyond ASCII";
        }
        for (size_t i = 0; i < 2; ++i) {
            VTermScreenCell got = emu.cell(int(1 + i), 0);
            char32_t ch = got.chars[0] == 0 ? U' ' : char32_t(got.chars[0]);
            EXPECT_EQ(Hex(ch), Hex(c.shown[i])) << "cell " << 1 + i;
        }
        bool markShown = emu.cell(1, 0).chars[1] != 0;
        EXPECT_EQ(markShown, c.charset == Charset::Utf8 && c.cell.marks[0] == 0x301);
    }
}

// A row of text with one character at column 2 (a wide one takes column 3 too), "zz" after.
CellScreen RowWith(std::u32string_view chars, int width = 12)
{
    CellScreen frame(width, 2);
    int x = 2;
    for (char32_t cp : chars) {
        int w = GlyphWidth(cp);
        if (w == 0) {
            Cell& base = frame.at(x - 1 - (frame.at(x - 1, 0).width == 0), 0);
            for (char32_t& m : base.marks)
                if (!m) {
                    m = cp;
                    break;
                }
            continue;
        }
        frame.at(x, 0).ch = cp;
        frame.at(x, 0).width = uint8_t(w);
        if (w == 2) {
            frame.at(x + 1, 0).ch = 0;
            frame.at(x + 1, 0).width = 0;
        }
        x += w;
    }
    frame.at(x, 0).ch = U'z';
    frame.at(x + 1, 0).ch = U'z';
    return frame;
}

// Terminals draw some characters at other widths than ours, or join them with the cell
// before: after such a cell the cursor is placed absolutely, so the rest of the row stays
// where it belongs; characters every terminal agrees on keep the short relative moves.
TEST(FrameEncoderTest, DisputedCharactersAreFollowedByAnAbsolutePosition)
{
    struct Case {
        const char* name;
        std::u32string chars;
        bool disputed;
    };
    const Case cases[] = {
        {"emoji", U"\U0001F44D", true},
        {"emoji with a skin tone", U"\U0001F44D\U0001F3FD", true},
        {"heart with variation selector 16", U"\u2764\uFE0F", true},
        {"keycap: a digit with variation selector 16", U"1\uFE0F\u20E3", true},
        {"flag: two regional indicators", U"\U0001F1EB\U0001F1EE", true},
        {"Hangul syllable in jamo", U"\u1100\u1161\u11A8", true},
        {"East Asian ambiguous symbol", U"\u2460", true},
        {"accented letter (ambiguous, but narrow in every terminal as it comes)", U"\u00E9", false},
        {"CJK", U"\u65E5\u672C", false},
        {"accented with a mark", U"e\u0301", false},
        {"box line", U"\u2500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen frame = RowWith(c.chars);
        FrameEncoder encoder;
        std::string bytes;
        encoder.encode(frame, bytes);
        VtermEmulator emu(frame.width(), frame.height());
        emu.feed(bytes);
        EXPECT_EQ(Difference(frame, emu), "");
        // Each character taking cells after the first is placed absolutely too, and so is
        // the text after them; agreed ones are followed straight by what comes next.
        std::string all;
        int x = 2;
        for (size_t k = 0; k < c.chars.size(); ++k) {
            std::string one;
            AppendUtf8(one, c.chars[k]);
            all += one;
            int w = GlyphWidth(c.chars[k]);
            if (k > 0 && w > 0 && c.disputed) {
                EXPECT_NE(bytes.find("\x1b[" + std::to_string(x + 1) + "G" + one), std::string::npos) << "cell " << x;
            }
            x += w;
        }
        std::string placed = "\x1b[" + std::to_string(x + 1) + "Gzz";
        EXPECT_EQ(bytes.find(c.disputed ? placed : all + "zz") != std::string::npos, true) << bytes;
    }
}

// A terminal that drew a disputed character narrower or wider than the frame says leaves
// cells that the encoder takes for written (a border piece of a menu that closed over the
// row, stale text). When such a row changes it is drawn whole, as a full redraw would
// draw it, and those cells are put right.
TEST(FrameEncoderTest, RowsWithDisputedCharactersAreDrawnWhole)
{
    struct Case {
        const char* name;
        std::u32string chars;
        bool whole;
    };
    const Case cases[] = {
        {"emoji with a skin tone", U"\U0001F44D\U0001F3FD", true},
        {"heart with variation selector 16", U"\u2764\uFE0F", true},
        {"Hangul syllable in jamo", U"\u1100\u1161\u11A8", true},
        {"CJK", U"\u65E5\u672C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen frame = RowWith(c.chars);
        frame.serial = 1;
        FrameEncoder encoder;
        VtermEmulator emu(frame.width(), frame.height());
        std::string bytes;
        encoder.encode(frame, bytes);
        emu.feed(bytes);
        // What another terminal left: the cells past the character hold a stale '|'.
        emu.feed("\x1b[1;9H|\x1b[1;12H|");
        frame.at(0, 0).ch = U'>';
        frame.serial = 2;
        frame.changedRows = {{0, 1}};
        bytes.clear();
        encoder.encode(frame, bytes);
        emu.feed(bytes);
        EXPECT_EQ(Difference(frame, emu) == "", c.whole) << Difference(frame, emu);
    }
}

// Text moved sideways in a row holding wide or disputed characters is written again, never
// moved with insert or delete character: terminals split or drop wide characters moved so.
TEST(FrameEncoderTest, RowsWithWideCharactersAreNotShiftedSideways)
{
    struct Case {
        const char* name;
        char32_t ch;  // every fifth cell
        bool shifted;
    };
    // A table laid out by hand:
    // clang-format off
    const Case cases[] = {
        {"plain text", U'x', true},
        {"CJK", 0x65E5, false},
        {"emoji", 0x1F600, false},
        {"East Asian ambiguous symbol", 0x2460, false},
        {"accented letter", 0xE9, true},
    };
    // clang-format on
    auto line = [](char32_t ch, int from) {
        CellScreen f(60, 1);
        for (int x = 0; x < 60;) {
            int i = from + x;
            char32_t cp = i % 5 == 0 ? ch : char32_t('a' + i % 26);
            int w = GlyphWidth(cp);
            if (x + w > 60)
                break;
            f.at(x, 0).ch = cp;
            f.at(x, 0).width = uint8_t(w);
            if (w == 2) {
                f.at(x + 1, 0).ch = 0;
                f.at(x + 1, 0).width = 0;
            }
            x += w;
        }
        return f;
    };
    for (const Case& c : cases) {
        for (int shift : {1, -1, 5, -5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", shifted by " << shift);
            CellScreen before = line(c.ch, 10);
            CellScreen after = line(c.ch, 10 + shift);
            FrameEncoder encoder;
            VtermEmulator emu(60, 1);
            std::string bytes;
            encoder.encode(before, bytes);
            emu.feed(bytes);
            bytes.clear();
            encoder.encode(after, bytes);
            emu.feed(bytes);
            EXPECT_EQ(Difference(after, emu), "");
            // Moved by inserting or deleting cells, or by writing them in insert mode.
            bool moved = bytes.find("\x1b[4h") != std::string::npos;
            for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
                size_t end = bytes.find_first_not_of("0123456789", at + 2);
                moved |= end != std::string::npos && (bytes[end] == '@' || bytes[end] == 'P');
            }
            EXPECT_EQ(moved, c.shifted);
        }
    }
}

// Greyed text is dark grey: faint does not show in many terminals, and faint dark grey is
// drawn in the background in some.
TEST(FrameEncoderTest, GreyedTextHasAColour)
{
    struct Case {
        const char* name;
        Style style;
        int colour;  // libvterm's colour index
        bool reverse;
    };
    const Case cases[] = {
        {"greyed", Greyed(Style{}), 8, false},
        {"greyed and selected", Greyed(Style{Attr::Reverse}), 8, true},
        {"bright white", Style{Attr::None, 16, 0}, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen frame(6, 1);
        frame.at(1, 0).ch = U'C';
        frame.at(1, 0).style = c.style;
        FrameEncoder encoder;
        VtermEmulator emu(6, 1);
        std::string bytes;
        encoder.encode(frame, bytes);
        emu.feed(bytes);
        VTermScreenCell got = emu.cell(1, 0);
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
        EXPECT_EQ(got.fg.indexed.idx, c.colour);
        EXPECT_EQ(bool(got.attrs.reverse), c.reverse);
        EXPECT_EQ(Difference(frame, emu), "");
    }
}

TEST(FrameEncoderTest, WideCharacterAtTheRightEdgeBecomesASpace)
{
    CellScreen frame(5, 1);
    frame.at(4, 0).ch = 0x4E00;
    frame.at(4, 0).width = 2;
    frame.at(4, 0).style.attr = Attr::Reverse;
    FrameEncoder encoder;
    VtermEmulator emu(5, 1);
    std::string bytes;
    encoder.encode(frame, bytes);
    emu.feed(bytes);
    VTermScreenCell got = emu.cell(4, 0);
    EXPECT_TRUE(got.chars[0] == U' ' || got.chars[0] == 0);
    EXPECT_TRUE(got.attrs.reverse);
    EXPECT_EQ(bytes.find("\xe4\xb8\x80"), std::string::npos);
}

TEST(FrameEncoderTest, FramesAreSynchronizedAndTheCursorFollowsTheCaret)
{
    CellScreen frame(10, 3);
    frame.at(0, 0).ch = U'a';
    FrameEncoder encoder;
    std::string bytes;
    encoder.encode(frame, bytes);
    EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u) << "begins synchronized output";
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
    EXPECT_NE(bytes.find("\x1b[?25l"), std::string::npos) << "no caret: cursor hidden";

    frame.caret = CaretPos{true, 3, 2};
    bytes.clear();
    encoder.encode(frame, bytes);
    EXPECT_NE(bytes.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[3;4H"), std::string::npos);

    frame.caret.x = 4;
    bytes.clear();
    encoder.encode(frame, bytes);
    EXPECT_EQ(bytes.find("\x1b[?25"), std::string::npos) << "visibility is not sent again";

    // A change within one row cannot be seen half drawn, nor can a few bytes over a few
    // rows, which the terminal takes in one read: no wrapper. A long change over several
    // rows gets one.
    frame.at(1, 0).ch = U'b';
    bytes.clear();
    encoder.encode(frame, bytes);
    EXPECT_EQ(bytes.find("\x1b[?2026"), std::string::npos) << bytes;
    frame.at(1, 1).ch = U'c';
    frame.at(1, 2).ch = U'd';
    bytes.clear();
    encoder.encode(frame, bytes);
    EXPECT_EQ(bytes.find("\x1b[?2026"), std::string::npos) << bytes;

    CellScreen wide(80, 3);
    encoder.encode(wide, bytes);
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 80; ++x)
            wide.at(x, y).ch = char32_t(U'a' + (x + y) % 26);
    bytes.clear();
    encoder.encode(wide, bytes);
    EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
}

}  // namespace

// A view scrolled by a few lines moves its rows in the terminal (a scroll region) and
// writes only the lines brought in. The bar above, the line below and the scroll bar's
// column stay.
TEST(FrameEncoderTest, RowsMovedUpOrDownAreScrolledNotRewritten)
{
    // Row 0 a bar; rows 1..22 lines of text, with a scroll bar in the last column; row 23 a
    // bottom line. `first` is the text line shown on row 1.
    auto screen = [](int first) {
        CellScreen f(80, 24);
        for (int x = 0; x < 80; ++x) {
            f.at(x, 0).ch = x % 7 == 0 ? U'F' : U'-';
            f.at(x, 23).ch = U'=';
        }
        for (int y = 1; y < 23; ++y) {
            int line = first + y;
            for (int x = 0; x < 79; ++x)
                f.at(x, y).ch = char32_t('a' + (line * 7 + x) % 26);
            f.at(5, y).style.attr = line % 3 == 0 ? Attr::Bold : Attr::None;
            f.at(79, y).ch = U'|';
        }
        f.caret = CaretPos{true, 3, 5};
        return f;
    };
    struct Case {
        const char* name;
        int shift;  // lines the text moves up (negative: down)
    };
    const Case cases[] = {
        {"a line down the text", 1}, {"a line back", -1}, {"a wheel's three lines", 3}, {"three back", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen before = screen(100);
        CellScreen after = screen(100 + c.shift);
        before.serial = 1;
        after.serial = 2;
        after.changedRows = {{1, 23}};
        FrameEncoder encoder;
        VtermEmulator emu(80, 24);
        std::string bytes;
        encoder.encode(before, bytes);
        emu.feed(bytes);
        bytes.clear();
        encoder.encode(after, bytes);
        emu.feed(bytes);
        EXPECT_EQ(Difference(after, emu), "");
        EXPECT_LE(bytes.size(), size_t(60 + 90 * std::abs(c.shift))) << bytes.size() << " bytes";
        EXPECT_EQ(tavro_test::ForeignControl(bytes), "");
    }
}

// A frame from the compositor names the rows it changed since the frame before it; only
// those are compared. A frame that does not follow the one shown (one was skipped, or the
// terminal was invalidated) is compared whole.
TEST(FrameEncoderTest, OnlyTheRowsNamedChangedAreCompared)
{
    CellScreen frame(20, 4);
    FrameEncoder encoder;
    std::string bytes;
    frame.serial = 1;
    encoder.encode(frame, bytes);
    struct Step {
        const char* name;
        uint64_t serial;
        std::vector<RowRange> rows;
        bool row1Sent, row3Sent;
    };
    const Step steps[] = {
        {"the next frame: row 1 named, row 3 not", 2, {{1, 2}}, true, false},
        {"a frame skipped: everything compared", 4, {{1, 2}}, true, true},
        {"no row named: nothing compared", 5, {}, false, false},
        {"not from the compositor: everything compared", 0, {}, true, true},
    };
    char letter = 'a';
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ++letter;
        frame.at(0, 1).ch = char32_t(letter);
        frame.at(0, 3).ch = char32_t(letter);
        frame.serial = s.serial;
        frame.changedRows = s.rows;
        bytes.clear();
        encoder.encode(frame, bytes);
        EXPECT_EQ(encoder.shown().at(0, 1).ch == char32_t(letter), s.row1Sent);
        EXPECT_EQ(encoder.shown().at(0, 3).ch == char32_t(letter), s.row3Sent);
        EXPECT_EQ(bytes.find(std::string(1, letter)) != std::string::npos, s.row1Sent || s.row3Sent);
        // The rows not compared are still in the frame: a later full comparison sends them.
        frame.changedRows = {{0, 4}};
    }
}
