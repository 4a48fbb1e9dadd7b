// How each code point is shown in cells: widths from utf8proc (locale-independent) and
// the placeholders that keep controls and invisible characters from reaching the terminal.
// The edit control measures columns with these same widths and kTabWidth, so the caret
// matches the drawing; where a tab ends is worked out by whoever lays out the line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "text/cell.h"

namespace platform {

enum class GlyphKind : uint8_t {
    Normal,       // drawn as itself, width 1 or 2
    Combining,    // a mark drawn on the previous cell, width 0
    Placeholder,  // drawn as the placeholder text below, in the placeholder style
};

struct Glyph {
    GlyphKind kind = GlyphKind::Normal;
    uint8_t width = 1;      // cells taken: 1 or 2 for Normal, 0 for Combining, text length for Placeholder
    bool disputed = false;  // terminals disagree on its width (see WidthDisputed)
    char text[10] = {};     // placeholder text (ASCII): "^[", "^?", "<202E>", or U+FFFD as "\xEF\xBF\xBD"
};

// How code point cp is drawn. Tab and line breaks are laid out by the caller, not here
// (passed in, they come back as placeholders "^I", "^J", "^M").
Glyph GlyphOf(char32_t cp);
// Just the cell width of GlyphOf(cp), fast for layout.
int GlyphWidth(char32_t cp);
// Whether terminals disagree on how many cells cp takes, or join it with its neighbours into
// one picture of another width: emoji and their modifiers, joiners and variation selectors,
// regional indicators (flags), Hangul conjoining jamo, spacing marks and East Asian
// ambiguous characters (one cell, or two in a terminal set up for CJK). The width given
// here stays what GlyphWidth says; the frame encoder never trusts the terminal's cursor
// after such a character and never moves a row holding one sideways.
bool WidthDisputed(char32_t cp);
// How many units at the start of s are printable ASCII (U+0020..U+007E): one cell each,
// drawn as themselves. Text is nearly all such runs; they are measured four units at a time.
size_t PlainAsciiPrefix(std::u16string_view s);
// The symbols the platform's controls are drawn with (box lines, scroll bars, ...): GlyphOf
// knows them without utf8proc's tables.
std::span<const char32_t> OwnSymbols();

// The style in which placeholders are drawn: distinct from text and from selection.
constexpr Attr kPlaceholderAttr = Attr::Underline | Attr::Bold;

// Tab stops every 8 cells.
constexpr int kTabWidth = 8;
// The column a tab at `column` reaches: the next stop, a whole tab's width on from a stop.
constexpr int NextTabStop(int column)
{
    return (column / kTabWidth + 1) * kTabWidth;
}

// Whether line-drawing characters can be shown (UTF-8 terminal); ASCII otherwise.
// Set by the terminal backend at start-up; true by default.
void SetUnicodeLines(bool enabled);
bool UnicodeLines();

// The Linux console's font (the one Debian sets up) lacks some of the symbols the platform
// draws: ◄ ►, the half blocks and braille. Controls draw what it has instead (← →, ASCII
// pictures). Set by the terminal backend from TERM at start-up; false by default.
void SetLinuxConsoleFont(bool enabled);
bool LinuxConsoleFont();

}  // namespace platform
