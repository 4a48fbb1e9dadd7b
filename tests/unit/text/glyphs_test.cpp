// The symbols the platform draws its controls with are known to GlyphOf without utf8proc's
// tables; what it knows of them must be what the tables say. Runs of printable ASCII are
// measured a word at a time; the answer is the unit-by-unit one. A tab reaches the next stop.
#include <gtest/gtest.h>

#include <utf8proc.h>

#include <string>

#include "text/glyphs.h"

using namespace platform;

namespace {

TEST(GlyphsTest, OwnSymbolsAreOneCellAsTheTablesSay)
{
    ASSERT_FALSE(OwnSymbols().empty());
    for (char32_t cp : OwnSymbols()) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(cp));
        const utf8proc_property_t* prop = utf8proc_get_property(utf8proc_int32_t(cp));
        EXPECT_EQ(utf8proc_charwidth(utf8proc_int32_t(cp)), 1);
        EXPECT_TRUE(prop->category == UTF8PROC_CATEGORY_SM || prop->category == UTF8PROC_CATEGORY_SO)
            << "category " << prop->category;
        Glyph g = GlyphOf(cp);
        EXPECT_EQ(g.kind, GlyphKind::Normal);
        EXPECT_EQ(g.width, 1);
    }
}

// Widths as glibc's wcwidth gives them, and which characters terminals draw at other widths
// than that, or join with their neighbours.
TEST(GlyphsTest, WidthsAndDisputedCharacters)
{
    struct Row {
        const char* name;
        char32_t cp;
        GlyphKind kind;
        int width;
        bool disputed;
    };
    const Row rows[] = {
        {"letter", U'a', GlyphKind::Normal, 1, false},
        {"Latin letter outside the ambiguous set", 0x0100, GlyphKind::Normal, 1, false},
        {"CJK ideograph", 0x4E00, GlyphKind::Normal, 2, false},
        {"precomposed Hangul syllable", 0xAC00, GlyphKind::Normal, 2, false},
        {"combining acute", 0x0301, GlyphKind::Combining, 0, false},
        {"box line, the platform's own", 0x2500, GlyphKind::Normal, 1, false},
        {"arrow the console font has, the platform's own", 0x2190, GlyphKind::Normal, 1, false},
        {"Hangul leading jamo", 0x1100, GlyphKind::Normal, 2, true},
        {"Hangul extended leading jamo", 0xA960, GlyphKind::Normal, 2, true},
        {"Hangul vowel jamo", 0x1161, GlyphKind::Combining, 0, true},
        {"Hangul vowel filler", 0x1160, GlyphKind::Combining, 0, true},
        {"Hangul final jamo", 0x11A8, GlyphKind::Combining, 0, true},
        {"last Hangul final jamo", 0x11FF, GlyphKind::Combining, 0, true},
        {"Hangul extended vowel jamo", 0xD7B0, GlyphKind::Combining, 0, true},
        {"Hangul extended final jamo", 0xD7FB, GlyphKind::Combining, 0, true},
        {"emoji", 0x1F44D, GlyphKind::Normal, 2, true},
        {"emoji made wide by Unicode 9", 0x231A, GlyphKind::Normal, 2, true},
        {"emoji modifier", 0x1F3FD, GlyphKind::Normal, 2, true},
        {"emoji of text presentation", 0x2764, GlyphKind::Normal, 1, true},
        {"variation selector 16", 0xFE0F, GlyphKind::Combining, 0, true},
        {"variation selector 15", 0xFE0E, GlyphKind::Combining, 0, true},
        {"regional indicator", 0x1F1EB, GlyphKind::Normal, 1, true},
        {"East Asian ambiguous letter: one cell in every terminal as it comes", 0x00E9, GlyphKind::Normal, 1, false},
        {"East Asian ambiguous punctuation", 0x203B, GlyphKind::Normal, 1, false},
        {"East Asian ambiguous symbol", 0x2460, GlyphKind::Normal, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.name << ", U+" << std::hex << unsigned(r.cp));
        Glyph g = GlyphOf(r.cp);
        EXPECT_EQ(g.kind, r.kind);
        EXPECT_EQ(g.width, r.width);
        EXPECT_EQ(GlyphWidth(r.cp), r.width);
        EXPECT_EQ(WidthDisputed(r.cp), r.disputed);
    }
    // Every printable ASCII character is drawn alike everywhere.
    for (char32_t cp = 0x20; cp < 0x7F; ++cp)
        EXPECT_FALSE(WidthDisputed(cp)) << unsigned(cp);
}

TEST(GlyphsTest, PlainAsciiPrefixStopsAtTheFirstOtherUnit)
{
    // Every unit next to the printable range, at every place in and after a word of four.
    const char16_t kOthers[] = {0x00, 0x09, 0x1F, 0x7F, 0x80, 0xA0, 0xFF, 0x100, 0x17F, 0x2020, 0xD800, 0xFF20, 0xFFFF};
    for (size_t length : {0, 1, 3, 4, 5, 8, 11}) {
        for (size_t at = 0; at <= length; ++at) {
            for (char16_t other : kOthers) {
                std::u16string s;
                for (size_t i = 0; i < length; ++i)
                    s += char16_t(i % 2 ? u'~' : u' ' + i);
                if (at < length)
                    s[at] = other;
                SCOPED_TRACE(testing::Message() << "length " << length << ", unit " << std::hex << unsigned(other)
                                                << " at " << std::dec << at);
                EXPECT_EQ(PlainAsciiPrefix(s), at);
            }
        }
    }
}

TEST(GlyphsTest, ATabReachesTheNextStop)
{
    struct Case {
        int column;
        int stop;
    };
    const Case cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 24}, {100, 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from column " << c.column);
        EXPECT_EQ(NextTabStop(c.column), c.stop);
    }
}

}  // namespace
