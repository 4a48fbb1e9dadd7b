// libFuzzer target for the frame encoder, the last guard between content and the terminal:
// the input builds a run of frames (cells with any code point at all, marks, widths that
// may contradict the character, styles, rows shifted sideways, rows moved up and down,
// the caret, resizes, a terminal whose contents were lost), each encoded against the one
// before and fed to libvterm. Checks after every frame:
//   - the bytes hold only text and the encoder's own sequences (no OSC, DCS, APC, PM, SOS,
//     no other ESC sequence, no C0 or C1 control, no DEL, valid UTF-8), and only ASCII for
//     an ASCII terminal;
//   - the encoder remembers exactly the frame it was given;
//   - every cell that holds a printable ASCII character shows it in its own place, so no
//     character before it took another number of cells than the frame gave it (characters
//     whose width libvterm's table gives otherwise than the platform's are left out, unless
//     they are disputed: the encoder must then keep the row in place whatever the width);
//   - the terminal's cursor stands on the caret when the caret is shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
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

void Check(bool condition, const char* what, const std::string& detail = "")
{
    if (!condition) {
        std::fprintf(stderr, "frame encoder: %s %s\n", what, detail.c_str());
        std::abort();
    }
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Characters worth a cell: controls of every kind, format characters, surrogates, a code
// point past Unicode, marks, wide, accented, line drawing, emoji with a skin tone and a
// variation selector, Hangul jamo, and nothing at all.
constexpr char32_t kCharacters[32] = {0x1B,   0x07,   0x0D,    0x0A,   0x7F,   0x9B,   0x9D,     0x1F3FD,
                                      0x202E, 0x200B, 0xFEFF,  0x2066, 0xD800, 0xFE0F, 0x110000, 0x301,
                                      0x20DD, 0x4E00, 0xFF21,  0xE9,   0x2500, 0xFFFD, 0x1F600,  0,
                                      0xAD,   0x1160, 0x1F1EB, 0x2028, 0xE000, 0x1161, 0x2764,   0x1100};

// How many cells libvterm gives code point cp, measured once: where that is not the width
// the platform's table gives, the terminal and the editor disagree on the layout whatever
// the encoder does, so such characters are left out of the frames (the table is checked
// on its own). Its table is older than utf8proc's: it has recent emoji narrow.
bool TerminalAgrees(char32_t cp)
{
    Glyph g = GlyphOf(cp);
    if (g.kind == GlyphKind::Placeholder || cp < 0xA0)
        return true;  // the encoder sends '?' (or nothing, for a mark) or plain ASCII
    static std::unordered_map<char32_t, bool> known;
    auto it = known.find(cp);
    if (it != known.end())
        return it->second;
    // After a base letter: a mark must take no cell, anything else its table width.
    static VtermEmulator probe(8, 1);
    std::string bytes = "\x1b[H\x1b[2Ja";
    AppendUtf8(bytes, cp);
    bytes += "|";
    probe.feed(bytes);
    int bar = 1;
    while (bar < 8 && probe.cell(bar, 0).chars[0] != '|')
        ++bar;
    bool agrees = bar - 1 == (g.kind == GlyphKind::Combining ? 0 : g.width);
    known.emplace(cp, agrees);
    return agrees;
}

char32_t Character(Input& in)
{
    uint8_t c = in.next();
    char32_t cp;
    if (c < 0x60)
        cp = char32_t(0x20 + c);  // ASCII and DEL
    else if (c < 0x80)
        cp = kCharacters[c & 31];
    else
        cp = char32_t(c & 0x1F) << 16 | char32_t(in.next()) << 8 | in.next();
    return TerminalAgrees(cp) || WidthDisputed(cp) ? cp : U'#';
}

struct Run {
    CellScreen frame;
    VtermEmulator* emu = nullptr;
    FrameEncoder* encoder = nullptr;
    Charset charset = Charset::Utf8;
    uint64_t serial = 0;
    std::vector<bool> touched;  // rows changed since the last frame encoded
};

void Touch(Run& run, int y)
{
    if (y >= 0 && size_t(y) < run.touched.size())
        run.touched[size_t(y)] = true;
}

// Puts a character at (x, y): as the canvas would (its own width, a wide one with its
// continuation cell) or with whatever width the input says.
void Put(Run& run, Input& in, uint8_t op)
{
    CellScreen& f = run.frame;
    int x = in.next() % f.width(), y = in.next() % f.height();
    Cell c;
    c.ch = Character(in);
    c.style.attr = Attr(in.next() & 0x1F);
    if (op & 0x10)
        c.marks[0] = Character(in);
    if (op & 0x20)
        c.marks[1] = Character(in);
    bool asCanvas = (op & 0x40) == 0;
    c.width = asCanvas ? uint8_t(GlyphWidth(c.ch) == 2 ? 2 : 1) : uint8_t(in.next() % 3);
    if (c.width == 0)
        c.ch = 0;
    f.at(x, y) = c;
    if (asCanvas && c.width == 2 && x + 1 < f.width()) {
        Cell cont;
        cont.ch = 0;
        cont.width = 0;
        cont.style = c.style;
        f.at(x + 1, y) = cont;
    }
    Touch(run, y);
}

// Shifts the rest of a row right (blanks come in) or left, as typing or deleting in a line
// does, so the encoder's character insertion and deletion are used.
// Rows [top, bottom) moved up or down by n, as a view scrolls, with the last column left
// where it was (a scroll bar) and the rows brought in blank.
void MoveRows(Run& run, Input& in)
{
    CellScreen& f = run.frame;
    int top = in.next() % f.height();
    int bottom = top + 1 + in.next() % (f.height() - top);
    int n = 1 + in.next() % 8;
    bool down = (n & 1) != 0;
    int columns = std::max(1, f.width() - 1);
    std::vector<Cell> band(size_t(f.width()) * size_t(bottom - top));
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < f.width(); ++x)
            band[size_t(y - top) * size_t(f.width()) + size_t(x)] = f.at(x, y);
    for (int y = top; y < bottom; ++y) {
        int from = down ? y - n : y + n;
        for (int x = 0; x < columns; ++x)
            f.at(x, y) = (from >= top && from < bottom) ? band[size_t(from - top) * size_t(f.width()) + size_t(x)]
                                                        : Cell{};
        // A wide character cut by the fixed column is cut as the canvas would.
        if (columns < f.width() && f.at(columns - 1, y).width == 2)
            f.at(columns - 1, y) = Cell{};
        Touch(run, y);
    }
}

void Shift(Run& run, Input& in)
{
    CellScreen& f = run.frame;
    int y = in.next() % f.height();
    int x = in.next() % f.width();
    int n = 1 + in.next() % 8;
    bool right = n % 2 == 0;
    std::vector<Cell> row;
    for (int i = 0; i < f.width(); ++i)
        row.push_back(f.at(i, y));
    for (int i = x; i < f.width(); ++i) {
        int from = right ? i - n : i + n;
        f.at(i, y) = (from >= x && from < f.width()) ? row[size_t(from)] : Cell{};
    }
    Touch(run, y);
}

// The cells and the caret; not how the frame was made (its serial and changed rows).
bool SameCells(const CellScreen& a, const CellScreen& b)
{
    if (a.width() != b.width() || a.height() != b.height() || !(a.caret == b.caret))
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y)))
                return false;
    return true;
}

std::string Printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

std::string Describe(const Cell& c)
{
    return "U+" + std::to_string(unsigned(c.ch)) + " width " + std::to_string(c.width) + " attr " +
           std::to_string(unsigned(c.style.attr)) + " fg " + std::to_string(c.style.fg) + " bg " +
           std::to_string(c.style.bg) + " marks " + std::to_string(unsigned(c.marks[0])) + "," +
           std::to_string(unsigned(c.marks[1]));
}

// The first cell where the encoder's idea of the screen differs from the frame.
std::string Difference(const CellScreen& shown, const CellScreen& frame)
{
    if (shown.width() != frame.width() || shown.height() != frame.height())
        return "another size";
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (!(shown.at(x, y) == frame.at(x, y)))
                return "at (" + std::to_string(x) + "," + std::to_string(y) + "): " + Describe(shown.at(x, y)) +
                       ", frame " + Describe(frame.at(x, y));
    return "the caret";
}

void Encode(Run& run, bool serialKnown)
{
    CellScreen& f = run.frame;
    f.changedRows.clear();
    if (serialKnown) {
        f.serial = ++run.serial;
        for (int y = 0; y < f.height(); ++y) {
            if (!run.touched[size_t(y)])
                continue;
            if (!f.changedRows.empty() && f.changedRows.back().bottom == y)
                f.changedRows.back().bottom = y + 1;
            else
                f.changedRows.push_back(RowRange{y, y + 1});
        }
    } else {
        f.serial = 0;
        run.serial += 2;  // whatever comes next does not follow this frame
    }
    run.touched.assign(size_t(f.height()), false);

    std::string bytes;
    run.encoder->encode(f, bytes);
    if (std::getenv("TAVRO_FUZZ_TRACE"))
        std::fprintf(stderr, "frame %llu (%dx%d, rows %s): %s\n", static_cast<unsigned long long>(f.serial), f.width(),
                     f.height(), serialKnown ? "listed" : "all", Printable(bytes).c_str());
    std::string foreign = tavro_test::ForeignControl(bytes);
    Check(foreign.empty(), "sent a control of its own making:", foreign);
    if (run.charset == Charset::Ascii)
        for (unsigned char b : bytes)
            Check(b < 0x80, "sent a byte beyond ASCII to an ASCII terminal");
    Check(SameCells(run.encoder->shown(), f),
          "remembers another frame than the one encoded:", Difference(run.encoder->shown(), f));

    run.emu->feed(bytes);
    for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x) {
            const Cell& c = f.at(x, y);
            if (c.width == 1 && c.ch > 0x20 && c.ch < 0x7F) {
                uint32_t shown = run.emu->cell(x, y).chars[0];
                Check(shown == c.ch, "a character is not in its place:",
                      "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + std::to_string(shown) +
                          ", expected " + std::to_string(unsigned(c.ch)));
            }
        }
    }
    if (f.caret.visible && f.contains(f.caret.x, f.caret.y)) {
        Check(run.emu->cursorVisible(), "the cursor is hidden while the caret is shown");
        VTermPos pos = run.emu->cursor();
        Check(pos.col == f.caret.x && pos.row == f.caret.y, "the cursor is not on the caret:",
              "(" + std::to_string(pos.col) + "," + std::to_string(pos.row) + "), caret (" + std::to_string(f.caret.x) +
                  "," + std::to_string(f.caret.y) + ")");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    int width = 1 + in.next() % 100;
    int height = 1 + in.next() % 30;
    Run run;
    run.charset = (in.next() & 1) ? Charset::Ascii : Charset::Utf8;
    FrameEncoder encoder(run.charset);
    VtermEmulator emu(width, height);
    run.encoder = &encoder;
    run.emu = &emu;
    run.frame.resize(width, height);
    run.touched.assign(size_t(height), false);

    while (in.more()) {
        uint8_t op = in.next();
        switch (op & 7) {
        case 0:
        case 1:
        case 2:
            Put(run, in, op);
            break;
        case 3:
            if (op & 8)
                MoveRows(run, in);
            else
                Shift(run, in);
            break;
        case 4: {  // a style over part of a row
            int y = in.next() % run.frame.height();
            int x = in.next() % run.frame.width();
            int n = 1 + in.next() % 16;
            Style s{Attr(in.next() & 0x1F), uint8_t(in.next() % 17), uint8_t(in.next() % 17)};
            for (int i = x; i < run.frame.width() && i < x + n; ++i)
                run.frame.at(i, y).style = s;
            Touch(run, y);
            break;
        }
        case 5:  // the caret, sometimes just past the row's end
            run.frame.caret = CaretPos{(op & 8) != 0, in.next() % (run.frame.width() + 1),
                                       in.next() % run.frame.height()};
            break;
        case 6:
            Encode(run, (op & 8) == 0);
            break;
        default:
            if (op & 8) {  // the terminal changes size: the frame starts blank
                width = 1 + in.next() % 100;
                height = 1 + in.next() % 30;
                run.frame.resize(width, height);
                run.touched.assign(size_t(height), true);  // cleared, even at the same size
                emu.resize(width, height);
                encoder.invalidate();  // as the backend does: a resized terminal's contents are not known
            } else {                   // the terminal's contents were lost (continued after a stop)
                encoder.invalidate();
                emu.feed("\x1b[2J\x1b[?25h");
            }
            break;
        }
    }
    Encode(run, true);
    return 0;
}
