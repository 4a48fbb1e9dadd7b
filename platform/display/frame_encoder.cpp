// Frame differences to terminal output (see frame_encoder.h).
#include "display/frame_encoder.h"

#include <utf8proc.h>

#include <charconv>

#include "display/glyphs.h"

namespace platform {
namespace {

// Compares each new frame with a copy of what the terminal already shows and emits only the
// differences as escape sequences, choosing short ones. encode walks the rows through drawRow,
// which calls moveTo and then writeCell for each changed character, and places the caret last. The
// encoder's model of the terminal (shown cells, current style, cursor position and visibility)
// carries over from call to call. It therefore holds only if all output reaches the terminal in
// order and nothing else writes there.
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";

void AppendNumber(std::string& out, int n)
{
    // Sixteen characters hold any 32-bit int with its sign, so the conversion can't run out of
    // room.
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, result.ptr);
}

void AppendCodePoint(std::string& out, char32_t cp)
{
    utf8proc_uint8_t buf[4];
    // The library returns 0 for a value above 0x10FFFF, and nothing is appended.
    utf8proc_ssize_t n = utf8proc_encode_char(utf8proc_int32_t(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), size_t(n));
}

// ESC [ n X, with n left out when it is 1 (the default of every move used here).
std::string Move(int n, char final)
{
    std::string s = "\x1b[";
    if (n != 1)
        AppendNumber(s, n);
    s += final;
    return s;
}

std::string CursorPosition(int x, int y)
{
    std::string s = "\x1b[";
    // Terminal coordinates start at 1 and a missing one means 1, so (0, 0) gives ESC [ H, (0, 4)
    // gives ESC [ 5 H and (9, 0) gives ESC [ ; 10 H.
    if (y != 0 || x != 0)
        AppendNumber(s, y + 1);
    if (x != 0) {
        s += ';';
        AppendNumber(s, x + 1);
    }
    s += 'H';
    return s;
}

void AppendStyleParams(std::string& params, Style style)
{
    auto add = [&](int n) {
        if (!params.empty())
            params += ';';
        AppendNumber(params, n);
    };
    if (Has(style.attr, Attr::Bold))
        add(1);
    if (Has(style.attr, Attr::Dim))
        add(2);
    if (Has(style.attr, Attr::Italic))
        add(3);
    if (Has(style.attr, Attr::Underline))
        add(4);
    if (Has(style.attr, Attr::Reverse))
        add(7);
    if (style.fg)
        add(30 + ((style.fg - 1) & 7));
    if (style.bg)
        add(40 + ((style.bg - 1) & 7));
}

// The SGR parameters that change `from` into `to` without a reset.
std::string StyleChange(Style from, Style to)
{
    std::string params;
    auto add = [&](int n) {
        if (!params.empty())
            params += ';';
        AppendNumber(params, n);
    };
    auto lost = [&](Attr a) { return Has(from.attr, a) && !Has(to.attr, a); };
    auto gained = [&](Attr a) { return !Has(from.attr, a) && Has(to.attr, a); };
    // Bold and dim share their "off" (22), which turns off both.
    if (lost(Attr::Bold) || lost(Attr::Dim)) {
        // Whichever of the two should remain is switched on again: going from bold and dim to bold
        // alone gives "22;1".
        add(22);
        if (Has(to.attr, Attr::Bold))
            add(1);
        if (Has(to.attr, Attr::Dim))
            add(2);
    } else {
        if (gained(Attr::Bold))
            add(1);
        if (gained(Attr::Dim))
            add(2);
    }
    if (lost(Attr::Italic))
        add(23);
    if (gained(Attr::Italic))
        add(3);
    if (lost(Attr::Underline))
        add(24);
    if (gained(Attr::Underline))
        add(4);
    if (lost(Attr::Reverse))
        add(27);
    if (gained(Attr::Reverse))
        add(7);
    if (from.fg != to.fg)
        add(to.fg ? 30 + ((to.fg - 1) & 7) : 39);
    if (from.bg != to.bg)
        add(to.bg ? 40 + ((to.bg - 1) & 7) : 49);
    return params;
}

// Cells that can be sent again as one byte each, with no marks to lose; moveTo uses this to step
// over them.
bool PlainAscii(const Cell& c) { return c.width == 1 && c.ch >= 0x20 && c.ch < 0x7F && c.marks[0] == 0; }

}  // namespace

void FrameEncoder::encode(const CellScreen& frame, std::string& out)
{
    std::string body;
    // An unknown terminal state or a change of size makes the old comparison useless, so
    // everything starts again from a cleared screen.
    if (!valid_ || shown_.width() != frame.width() || shown_.height() != frame.height()) {
        // Start from a known state: default attributes, a cleared screen, the cursor home.
        body += "\x1b[0m\x1b[H\x1b[2J";
        sgr_ = Style{};
        sgrKnown_ = true;
        cursor_ = Cursor{0, 0, true};
        // A new CellScreen holds only default cells, just like the cleared terminal, so blank
        // cells of the first frame are not sent.
        shown_ = CellScreen(frame.width(), frame.height());
        valid_ = true;
    }
    for (int y = 0; y < frame.height(); ++y)
        drawRow(frame, y, body);
    // Drawing moves the terminal's cursor, so the caret can only be placed once all rows are done.
    placeCaret(frame.caret, frame, body);
    shown_.caret = frame.caret;
    // An identical frame with the cursor already in place adds nothing to the output, not even the
    // synchronization marks around it.
    if (body.empty())
        return;
    out.reserve(out.size() + body.size() + kSyncBegin.size() + kSyncEnd.size());
    out += kSyncBegin;
    out += body;
    out += kSyncEnd;
}

void FrameEncoder::drawRow(const CellScreen& frame, int y, std::string& out)
{
    int w = frame.width();
    for (int x = 0; x < w;) {
        const Cell& c = frame.at(x, y);
        // A wide character takes its cell and the continuation after it; one without a
        // continuation cell (at the right edge, or in a malformed frame) is drawn as a space.
        int span = (c.width == 2 && x + 1 < w && frame.at(x + 1, y).width == 0) ? 2 : 1;
        // Both halves are compared, because a difference in either one means the whole character
        // must be sent again.
        bool changed = !(c == shown_.at(x, y)) || (span == 2 && !(frame.at(x + 1, y) == shown_.at(x + 1, y)));
        if (changed) {
            moveTo(frame, x, y, out);
            writeCell(frame, x, y, span, out);
            // The frame's cell is recorded as it is, even if writeCell sent a space or '?' for it.
            // The next comparison is between frames, so the substitute isn't sent again each time.
            shown_.at(x, y) = c;
            if (span == 2)
                shown_.at(x + 1, y) = frame.at(x + 1, y);
        }
        x += span;
    }
}

void FrameEncoder::writeCell(const CellScreen& frame, int x, int y, int span, std::string& out)
{
    const Cell& c = frame.at(x, y);
    setStyle(c.style, out);
    char32_t cp = c.ch == 0 ? U' ' : c.ch;
    // This is half of a wide character without its partner, either a lead or a continuation.
    if (span == 1 && c.width != 1) {
        out += ' ';
    } else if (cp >= 0x20 && cp < 0x7F && span == 1) {
        out += char(cp);
        if (charset_ == Charset::Utf8)
            for (char32_t mark : c.marks)
                if (mark && GlyphOf(mark).kind == GlyphKind::Combining)
                    AppendCodePoint(out, mark);
    } else {
        // Anything the terminal might not draw as exactly `span` cells, or might act on,
        // is replaced: this is the last guard between content and the terminal.
        bool drawable = false;
        // Starting at 0xA0 leaves out the control codes 0x7F to 0x9F; those below 0x20 also end up
        // here and become '?'.
        if (charset_ == Charset::Utf8 && cp >= 0xA0) {
            Glyph g = GlyphOf(cp);
            drawable = g.kind == GlyphKind::Normal && g.width == span;
        }
        if (drawable) {
            AppendCodePoint(out, cp);
            for (char32_t mark : c.marks)
                if (mark && GlyphOf(mark).kind == GlyphKind::Combining)
                    AppendCodePoint(out, mark);
        } else {
            // One '?' for each cell keeps the terminal's cursor in step with the column count
            // below.
            out.append(size_t(span), '?');
        }
    }
    cursor_.x = x + span;
    // After the last column the terminal's cursor depends on its wrap handling: not known.
    if (cursor_.x >= frame.width())
        cursor_.known = false;
}

void FrameEncoder::moveTo(const CellScreen& frame, int x, int y, std::string& out)
{
    if (cursor_.known && cursor_.x == x && cursor_.y == y)
        return;
    // The absolute position works from any state, so it is the starting candidate; relative moves
    // replace it only when strictly shorter.
    std::string best = CursorPosition(x, y);
    auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size())
            best = std::move(candidate);
    };
    if (cursor_.known) {
        int dx = x - cursor_.x;
        int dy = y - cursor_.y;
        if (dy == 0) {
            if (dx > 0) {
                consider(Move(dx, 'C'));
                // Rewriting a few unchanged cells can be shorter than a move.
                if (dx <= 4 && sgrKnown_) {
                    // Three plain cells cost 3 bytes against 4 for ESC [ 3 C. The cells must
                    // already have the current style, since a style change would cost more. They
                    // lie left of x in a row handled up to there, so rewriting them changes
                    // nothing on screen.
                    std::string text;
                    for (int i = cursor_.x; i < x; ++i) {
                        const Cell& c = frame.at(i, y);
                        if (!PlainAscii(c) || !(c.style == sgr_)) {
                            text.clear();
                            break;
                        }
                        text += char(c.ch);
                    }
                    // Empty text means a cell didn't qualify. A tie goes to rewriting.
                    if (!text.empty() && text.size() <= best.size())
                        best = std::move(text);
                }
            } else {
                consider(x == 0 ? std::string("\r") : Move(-dx, 'D'));
            }
        } else if (dx == 0) {
            // A line feed is one byte, but it keeps the column only while the terminal's output
            // handling adds no carriage return.
            consider(dy == 1 ? std::string("\n") : Move(dy > 0 ? dy : -dy, dy > 0 ? 'B' : 'A'));
        } else if (x == 0 && dy > 0) {
            consider("\r" + (dy == 1 ? std::string("\n") : Move(dy, 'B')));
        }
    }
    out += best;
    cursor_ = Cursor{x, y, true};
}

void FrameEncoder::setStyle(Style style, std::string& out)
{
    if (sgrKnown_ && style == sgr_)
        return;
    // Builds the full form, a reset followed by everything the style needs, which is right
    // whatever the terminal's current style is.
    std::string reset = "0";
    {
        std::string params;
        AppendStyleParams(params, style);
        if (!params.empty())
            reset += ";" + params;
    }
    std::string params = reset;
    if (sgrKnown_) {
        std::string change = StyleChange(sgr_, style);
        // From red to green, "32" beats "0;32"; from bold red to plain, "0" beats "22;39".
        if (change.size() < params.size())
            params = std::move(change);
    }
    out += "\x1b[";
    out += params;
    out += 'm';
    sgr_ = style;
    sgrKnown_ = true;
}

void FrameEncoder::placeCaret(const CaretPos& caret, const CellScreen& frame, std::string& out)
{
    if (caret.visible && frame.contains(caret.x, caret.y)) {
        moveTo(frame, caret.x, caret.y, out);
        // The show and hide sequences are sent only when the visibility differs from what was last
        // sent, so a steady caret costs nothing.
        if (cursorShown_ != 1)
            out += "\x1b[?25h";
        cursorShown_ = 1;
    } else {
        if (cursorShown_ != 0)
            out += "\x1b[?25l";
        cursorShown_ = 0;
    }
}

}  // namespace platform
