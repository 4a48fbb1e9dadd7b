// The symbols the platform draws its controls with are known to GlyphOf without utf8proc's
// tables; what it knows of them must be what the tables say. Runs of printable ASCII are
// measured a word at a time; the answer is the unit-by-unit one.
#include <gtest/gtest.h>

#include <utf8proc.h>

#include <string>

#include "display/glyphs.h"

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

}  // namespace
