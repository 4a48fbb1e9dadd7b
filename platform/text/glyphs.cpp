// Cell widths and placeholders for every code point (see glyphs.h).
#include "text/glyphs.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "text/unicode.h"

namespace platform {
namespace {

bool g_unicodeLines = true;
bool g_linuxConsoleFont = false;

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
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           cp == 0x061C || cp == 0xFEFF;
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
    if (IsSurrogate(cp)) {
        Glyph g = MakePlaceholder("\xEF\xBF\xBD");
        g.width = 1;
        return g;
    }
    if (cp > 0x10FFFF || IsInvisibleFormat(cp))
        return HexPlaceholder(cp);
    return Memo(cp);
}

namespace {

// East Asian ambiguous characters (Unicode's EastAsianWidth.txt, class A, less the marks and
// private use): one cell in most terminals, two in those set up for CJK.
constexpr std::pair<char32_t, char32_t> kAmbiguous[] = {
    {0x00A1, 0x00A1},   {0x00A4, 0x00A4},   {0x00A7, 0x00A8},   {0x00AA, 0x00AA},   {0x00AE, 0x00AE},
    {0x00B0, 0x00B4},   {0x00B6, 0x00BA},   {0x00BC, 0x00BF},   {0x00C6, 0x00C6},   {0x00D0, 0x00D0},
    {0x00D7, 0x00D8},   {0x00DE, 0x00E1},   {0x00E6, 0x00E6},   {0x00E8, 0x00EA},   {0x00EC, 0x00ED},
    {0x00F0, 0x00F0},   {0x00F2, 0x00F3},   {0x00F7, 0x00FA},   {0x00FC, 0x00FC},   {0x00FE, 0x00FE},
    {0x0101, 0x0101},   {0x0111, 0x0111},   {0x0113, 0x0113},   {0x011B, 0x011B},   {0x0126, 0x0127},
    {0x012B, 0x012B},   {0x0131, 0x0133},   {0x0138, 0x0138},   {0x013F, 0x0142},   {0x0144, 0x0144},
    {0x0148, 0x014B},   {0x014D, 0x014D},   {0x0152, 0x0153},   {0x0166, 0x0167},   {0x016B, 0x016B},
    {0x01CE, 0x01CE},   {0x01D0, 0x01D0},   {0x01D2, 0x01D2},   {0x01D4, 0x01D4},   {0x01D6, 0x01D6},
    {0x01D8, 0x01D8},   {0x01DA, 0x01DA},   {0x01DC, 0x01DC},   {0x0251, 0x0251},   {0x0261, 0x0261},
    {0x02C4, 0x02C4},   {0x02C7, 0x02C7},   {0x02C9, 0x02CB},   {0x02CD, 0x02CD},   {0x02D0, 0x02D0},
    {0x02D8, 0x02DB},   {0x02DD, 0x02DD},   {0x02DF, 0x02DF},   {0x0391, 0x03A1},   {0x03A3, 0x03A9},
    {0x03B1, 0x03C1},   {0x03C3, 0x03C9},   {0x0401, 0x0401},   {0x0410, 0x044F},   {0x0451, 0x0451},
    {0x2010, 0x2010},   {0x2013, 0x2016},   {0x2018, 0x2019},   {0x201C, 0x201D},   {0x2020, 0x2022},
    {0x2024, 0x2027},   {0x2030, 0x2030},   {0x2032, 0x2033},   {0x2035, 0x2035},   {0x203B, 0x203B},
    {0x203E, 0x203E},   {0x2074, 0x2074},   {0x207F, 0x207F},   {0x2081, 0x2084},   {0x20AC, 0x20AC},
    {0x2103, 0x2103},   {0x2105, 0x2105},   {0x2109, 0x2109},   {0x2113, 0x2113},   {0x2116, 0x2116},
    {0x2121, 0x2122},   {0x2126, 0x2126},   {0x212B, 0x212B},   {0x2153, 0x2154},   {0x215B, 0x215E},
    {0x2160, 0x216B},   {0x2170, 0x2179},   {0x2189, 0x2189},   {0x2190, 0x2199},   {0x21B8, 0x21B9},
    {0x21D2, 0x21D2},   {0x21D4, 0x21D4},   {0x21E7, 0x21E7},   {0x2200, 0x2200},   {0x2202, 0x2203},
    {0x2207, 0x2208},   {0x220B, 0x220B},   {0x220F, 0x220F},   {0x2211, 0x2211},   {0x2215, 0x2215},
    {0x221A, 0x221A},   {0x221D, 0x2220},   {0x2223, 0x2223},   {0x2225, 0x2225},   {0x2227, 0x222C},
    {0x222E, 0x222E},   {0x2234, 0x2237},   {0x223C, 0x223D},   {0x2248, 0x2248},   {0x224C, 0x224C},
    {0x2252, 0x2252},   {0x2260, 0x2261},   {0x2264, 0x2267},   {0x226A, 0x226B},   {0x226E, 0x226F},
    {0x2282, 0x2283},   {0x2286, 0x2287},   {0x2295, 0x2295},   {0x2299, 0x2299},   {0x22A5, 0x22A5},
    {0x22BF, 0x22BF},   {0x2312, 0x2312},   {0x2460, 0x24E9},   {0x24EB, 0x254B},   {0x2550, 0x2573},
    {0x2580, 0x258F},   {0x2592, 0x2595},   {0x25A0, 0x25A1},   {0x25A3, 0x25A9},   {0x25B2, 0x25B3},
    {0x25B6, 0x25B7},   {0x25BC, 0x25BD},   {0x25C0, 0x25C1},   {0x25C6, 0x25C8},   {0x25CB, 0x25CB},
    {0x25CE, 0x25D1},   {0x25E2, 0x25E5},   {0x25EF, 0x25EF},   {0x2605, 0x2606},   {0x2609, 0x2609},
    {0x260E, 0x260F},   {0x261C, 0x261C},   {0x261E, 0x261E},   {0x2640, 0x2640},   {0x2642, 0x2642},
    {0x2660, 0x2661},   {0x2663, 0x2665},   {0x2667, 0x266A},   {0x266C, 0x266D},   {0x266F, 0x266F},
    {0x269E, 0x269F},   {0x26BF, 0x26BF},   {0x26C6, 0x26CD},   {0x26CF, 0x26D3},   {0x26D5, 0x26E1},
    {0x26E3, 0x26E3},   {0x26E8, 0x26E9},   {0x26EB, 0x26F1},   {0x26F4, 0x26F4},   {0x26F6, 0x26F9},
    {0x26FB, 0x26FC},   {0x26FE, 0x26FF},   {0x273D, 0x273D},   {0x2776, 0x277F},   {0x2B56, 0x2B59},
    {0x3248, 0x324F},   {0xFFFD, 0xFFFD},   {0x1F100, 0x1F10A}, {0x1F110, 0x1F12D}, {0x1F130, 0x1F169},
    {0x1F170, 0x1F18D}, {0x1F18F, 0x1F190}, {0x1F19B, 0x1F1AC},
};

bool Ambiguous(char32_t cp)
{
    auto it = std::upper_bound(std::begin(kAmbiguous), std::end(kAmbiguous), cp,
                               [](char32_t c, const std::pair<char32_t, char32_t>& r) { return c < r.first; });
    return it != std::begin(kAmbiguous) && cp <= std::prev(it)->second;
}

// Hangul vowel and final jamo: they join the leading consonant before them into one
// syllable and take no cells of their own, as glibc's wcwidth and the terminals have it.
bool HangulTrailingJamo(char32_t cp)
{
    return (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0xD7B0 && cp <= 0xD7FF);
}

// See WidthDisputed. Emoji came out of the narrow range when Unicode 9 made them wide, and
// terminals follow either table; modifiers, variation selectors, the joiner and regional
// indicators join what comes before them into one picture in some terminals only; jamo are
// composed into a syllable by some; spacing marks take a cell in some and none in others.
bool DisputedInTables(char32_t cp, const utf8proc_property_t& prop)
{
    switch (prop.boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
    case UTF8PROC_BOUNDCLASS_E_ZWG:
    case UTF8PROC_BOUNDCLASS_E_BASE:
    case UTF8PROC_BOUNDCLASS_E_BASE_GAZ:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
    case UTF8PROC_BOUNDCLASS_GLUE_AFTER_ZWJ:
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_L:
    case UTF8PROC_BOUNDCLASS_V:
    case UTF8PROC_BOUNDCLASS_T:
        return true;
    default:
        break;
    }
    return (cp >= 0x1F3FB && cp <= 0x1F3FF) ||                                    // emoji modifiers (skin tones)
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) ||  // variation selectors
           // East Asian ambiguous symbols, wide where a terminal is set for CJK text. The
           // letters and punctuation of running European text before U+2100 (é, Greek,
           // Cyrillic, dashes, quotes, €) are one cell in every terminal as it comes, and
           // typing among them must stay as cheap as typing ASCII.
           (cp >= 0x2100 && Ambiguous(cp));
}

// What utf8proc's tables say of a code point from U+00A0 on (not a case GlyphOf handles itself).
Glyph FromTables(char32_t cp)
{
    const utf8proc_property_t* prop = utf8proc_get_property(utf8proc_int32_t(cp));
    bool disputed = DisputedInTables(cp, *prop);
    switch (prop->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME: {
        Glyph g;
        g.kind = GlyphKind::Combining;
        g.width = 0;
        g.disputed = disputed;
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
    Glyph g;
    g.disputed = disputed;
    if (HangulTrailingJamo(cp)) {
        g.kind = GlyphKind::Combining;
        g.width = 0;
        return g;
    }
    int width = utf8proc_charwidth(utf8proc_int32_t(cp));
    if (width <= 0)
        return HexPlaceholder(cp);  // zero-width but not a mark: terminals disagree on it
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
// button, the icon's half blocks, the arrows drawn where a font lacks the triangles. Each is
// one cell, as the tables say (a unit test holds them to it), and none is disputed, though
// most are East Asian ambiguous: every terminal draws them in one cell unless set up for
// CJK, and there the frames are misdrawn whatever the text holds (a cursor move after each
// box line would only multiply what a frame costs). Known here, so drawing the controls
// pages in none of the tables, and a session on plain ASCII text never touches them.
constexpr char32_t kOwnSymbols[] = {
    U'\u00D7',                                                                               // ×
    U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518', U'\u251C', U'\u2524',  // ─│┌┐└┘├┤
    U'\u2580', U'\u2584', U'\u2588', U'\u2591',                                              // ▀▄█░
    U'\u25B2', U'\u25BA', U'\u25BC', U'\u25C4',                                              // ▲►▼◄
    U'\u2190', U'\u2192',                                                                    // ←→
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

std::span<const char32_t> OwnSymbols()
{
    return kOwnSymbols;
}

bool WidthDisputed(char32_t cp)
{
    return cp >= 0xA1 && GlyphOf(cp).disputed;
}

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

void SetUnicodeLines(bool enabled)
{
    g_unicodeLines = enabled;
}
bool UnicodeLines()
{
    return g_unicodeLines;
}
void SetLinuxConsoleFont(bool enabled)
{
    g_linuxConsoleFont = enabled;
}
bool LinuxConsoleFont()
{
    return g_linuxConsoleFont;
}

}  // namespace platform
