// Cell widths and placeholders for every code point (see glyphs.h).
#include "glyphs.h"

#include <utf8proc.h>

#include <cstdio>

namespace platform {
namespace {

bool g_unicodeLines = true;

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

int GlyphWidth(char32_t cp)
{
    if (cp >= 0x20 && cp < 0x7F)
        return 1;
    return GlyphOf(cp).width;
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
