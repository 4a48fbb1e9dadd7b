// Cell widths and placeholders for every code point (see glyphs.h).
#include "glyphs.h"

#include <utf8proc.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

bool g_unicodeLines = true;

Glyph Memo(char32_t cp);

Glyph MakePlaceholder(const char* text)
{
    Glyph g;
    g.kind = GlyphKind::Placeholder;
    int n = 0;
    while (text[n] && n < int(sizeof g.text) - 1) {
        g.text[n] = text[n];
        ++n;
    }
    g.width = uint8_t(n);
    return g;
}

Glyph HexPlaceholder(char32_t cp)
{
    char buf[10];
    std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "<%X>" : "<%04X>", unsigned(cp));
    return MakePlaceholder(buf);
}

// Bidirectional controls and invisible format characters: drawn as placeholders so
// that a document can never reorder or hide what is shown around them.
bool IsInvisibleFormat(char32_t cp)
{
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0x061C || cp == 0xFEFF;
}

}  // namespace

Glyph GlyphOf(char32_t cp)
{
    if (cp < 0x20) {
        const char text[3] = {'^', char(cp + 0x40), 0};
        return MakePlaceholder(text);
    }
    if (cp == 0x7F)
        return MakePlaceholder("^?");
    if (cp < 0x7F) {
        Glyph g;
        return g;
    }
    if (cp <= 0x9F)
        return HexPlaceholder(cp);
    if (cp >= 0xD800 && cp <= 0xDFFF) {
        Glyph g = MakePlaceholder("\xEF\xBF\xBD");
        g.width = 1;
        return g;
    }
    if (cp > 0x10FFFF || IsInvisibleFormat(cp))
        return HexPlaceholder(cp);
    return Memo(cp);
}

namespace {

// What utf8proc's tables say of a code point from U+00A0 on (not a case GlyphOf handles itself).
Glyph FromTables(char32_t cp)
{
    const utf8proc_property_t* prop = utf8proc_get_property(utf8proc_int32_t(cp));
    switch (prop->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME: {
        Glyph g;
        g.kind = GlyphKind::Combining;
        g.width = 0;
        return g;
    }
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return HexPlaceholder(cp);
    default:
        break;
    }
    int width = utf8proc_charwidth(utf8proc_int32_t(cp));
    if (width <= 0)
        return HexPlaceholder(cp);  // zero-width but not a mark: terminals disagree on it
    Glyph g;
    g.width = uint8_t(width >= 2 ? 2 : 1);
    return g;
}

// Drawing repeats a few characters over and over (a scroll bar's track, box lines, the
// letters of one script): each is looked up in utf8proc's tables once while it stays here.
struct MemoEntry {
    char32_t cp = 0;  // 0 never comes here: the entry is empty
    Glyph glyph;
};
thread_local std::array<MemoEntry, 256> t_memo;

// The symbols the platform draws its own controls with: box lines, scroll bars, the close
// button, the icon's half blocks. Each is one cell, as the tables say (a unit test holds
// them to it); known here, so drawing the controls pages in none of the tables, and a
// session on plain ASCII text never touches them.
constexpr char32_t kOwnSymbols[] = {
    U'\u00D7',                                                                     // ×
    U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518', U'\u251C', U'\u2524',  // ─│┌┐└┘├┤
    U'\u2580', U'\u2584', U'\u2588', U'\u2591',                                         // ▀▄█░
    U'\u25B2', U'\u25BA', U'\u25BC', U'\u25C4',                                         // ▲►▼◄
};

bool IsOwnSymbol(char32_t cp)
{
    for (char32_t s : kOwnSymbols)
        if (s == cp)
            return true;
    return false;
}

Glyph Memo(char32_t cp)
{
    MemoEntry& e = t_memo[cp & 0xFF];
    if (e.cp != cp) {
        e.glyph = IsOwnSymbol(cp) ? Glyph{} : FromTables(cp);
        e.cp = cp;
    }
    return e.glyph;
}

}  // namespace

std::span<const char32_t> OwnSymbols() { return kOwnSymbols; }

int GlyphWidth(char32_t cp)
{
    if (cp >= 0x20 && cp < 0x7F)
        return 1;
    return GlyphOf(cp).width;
}

size_t PlainAsciiPrefix(std::u16string_view s)
{
    // Four units in a word: every unit is below 0x80, is not 0x7F (adding 1 reaches 0x80),
    // and is at least 0x20 (adding 0x60 reaches 0x80). Below 0x80, no sum carries into the
    // next unit.
    constexpr uint64_t kOnes = 0x0001000100010001;
    constexpr uint64_t kHigh = 0xFF80FF80FF80FF80;
    constexpr uint64_t kBit7 = 0x0080008000800080;
    size_t n = 0;
    for (; n + 4 <= s.size(); n += 4) {
        uint64_t w;
        std::memcpy(&w, s.data() + n, sizeof w);
        if ((w & kHigh) != 0 || ((w + kOnes) & kHigh) != 0 || ((w + 0x60 * kOnes) & kBit7) != kBit7)
            break;
    }
    while (n < s.size() && s[n] >= 0x20 && s[n] < 0x7F)
        ++n;
    return n;
}

void SetUnicodeLines(bool enabled) { g_unicodeLines = enabled; }
bool UnicodeLines() { return g_unicodeLines; }

char32_t NextCodePoint(std::u16string_view text, size_t& i)
{
    char16_t u = text[i++];
    if (u >= 0xD800 && u <= 0xDBFF && i < text.size()) {
        char16_t v = text[i];
        if (v >= 0xDC00 && v <= 0xDFFF) {
            ++i;
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00);
        }
    }
    return u;
}

}  // namespace platform
